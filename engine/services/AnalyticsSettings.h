#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/FileSource.h"

namespace engine::services {

// Keys and address of the analytics service. They are project configuration:
// a settings file shipped with the build, or the environment; never code, and
// the secret never goes into a log line.
struct AnalyticsSettings {
  std::string gameKey;    // 32 hexadecimal characters
  std::string secretKey;  // 40 hexadecimal characters
  std::string baseUrl = "https://api.gameanalytics.com";
  // A PEM file trusted besides the system store, for a local collector.
  std::string caFile;

  bool HasKeys() const { return !gameKey.empty() && !secretKey.empty(); }

  // Reads {"gameKey": "...", "secretKey": "...", "baseUrl": "...",
  // "caFile": "..."} from file when it exists (every field optional), then
  // lets LEAFGAME_GA_GAME_KEY, LEAFGAME_GA_SECRET_KEY, LEAFGAME_GA_BASE_URL
  // and LEAFGAME_GA_CA_FILE override each field. An
  // unreadable file or a key of the wrong shape gives one warning line and
  // leaves that field empty.
  // Anything but a regular file of at most kMaxFileSize bytes is refused the
  // same way, unopened where it could block (a FIFO).
  static AnalyticsSettings Load(const std::filesystem::path& file);
  // The same for a file read through source (the app's assets).
  static AnalyticsSettings Load(const FileSource& source, const std::string& relative);

  // The fields of one settings document, text, as Load reads the file
  // (without the environment); fileName only names it in warnings.
  static AnalyticsSettings FromJson(std::string_view text, const std::string& fileName);

  static constexpr std::size_t kMaxFileSize = 64 * 1024;
};

}  // namespace engine::services
