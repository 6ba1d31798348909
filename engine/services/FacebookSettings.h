#pragma once

#include <filesystem>
#include <string>

#include "engine/core/FileSource.h"

namespace engine::services {

// The social service's app id, client token and address: project
// configuration from a settings file shipped with the build or the
// environment, never code. The token goes into no log line.
struct FacebookSettings {
  std::string appId;        // digits
  std::string clientToken;  // 32 hexadecimal characters
  std::string baseUrl = "https://graph.facebook.com";
  std::string apiVersion = "v17.0";
  // A PEM file trusted besides the system store (a local collector).
  std::string caFile;

  bool HasKeys() const { return !appId.empty() && !clientToken.empty(); }

  // Reads {"appId", "clientToken", "baseUrl", "apiVersion", "caFile"} from
  // file when it exists (every field optional), then LEAFGAME_FB_APP_ID,
  // LEAFGAME_FB_CLIENT_TOKEN, LEAFGAME_FB_BASE_URL and LEAFGAME_FB_CA_FILE
  // override. A field of the wrong shape gives one warning naming the field
  // (never its value) and is left empty.
  // Anything but a regular file of at most 64 KiB gives one warning and is
  // ignored, unopened where it could block (a FIFO).
  static FacebookSettings Load(const std::filesystem::path& file);
  // The same for a file read through source (the app's assets).
  static FacebookSettings Load(const FileSource& source, const std::string& relative);
};

}  // namespace engine::services
