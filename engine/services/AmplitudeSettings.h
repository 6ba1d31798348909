#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/FileSource.h"

namespace engine::services {

// The product-analytics API key supplied with the build. Nothing sends to
// that service; the key is kept for the component that holds it.
struct AmplitudeSettings {
  // Empty when none is set or the setting is malformed.
  std::string apiKey;

  // Exactly 32 lowercase hexadecimal characters. The one place the rule lives.
  static bool IsValidKey(std::string_view key);

  // Reads {"apiKey": "..."} from file when it exists, then lets
  // LEAFGAME_AMPLITUDE_API_KEY override it. A malformed key gives one error
  // line naming the setting and what it must be (never the value) and is
  // left empty; the game runs on.
  // Anything but a regular file of at most 64 KiB gives one warning and is
  // ignored, unopened where it could block (a FIFO).
  static AmplitudeSettings Load(const std::filesystem::path& file);
  // The same for a file read through source (the app's assets).
  static AmplitudeSettings Load(const FileSource& source, const std::string& relative);

  // The key loaded at start-up (see SetProjectKey); empty before.
  static const std::string& ProjectKey();
  static void SetProjectKey(std::string key);
};

}  // namespace engine::services
