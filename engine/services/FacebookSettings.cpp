/*
 * Builds a FacebookSettings from a settings file and the environment, then checks the result. The
 * order matters: environment values override the file's, and the shape checks run last on whatever
 * won. A malformed id or token is emptied, which makes HasKeys false, while a malformed apiVersion
 * falls back to the default.
 */
#include "engine/services/FacebookSettings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/services/SettingsFile.h"

namespace engine::services {
namespace {

const std::string kLogPrefix = "Facebook settings: ";

// Accepts 1 to 32 ASCII digits.
bool AllDigits(const std::string& text) {
  return !text.empty() && text.size() <= 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Takes the field's name and expected shape for the message, so the value itself stays out of the
// log.
void Drop(std::string& value, const char* name, const char* shape) {
  Log::Warning(kLogPrefix + name + " is not " + shape + "; ignored");
  value.clear();
}

}  // namespace

FacebookSettings FacebookSettings::Load(const std::filesystem::path& file) {
  return Load(PlainFileSource(file.parent_path()), file.filename().string());
}

FacebookSettings FacebookSettings::Load(const FileSource& source, const std::string& relative) {
  FacebookSettings s;
  // Names that match no field are skipped without a warning. apiVersion can be set only here, as
  // no environment variable covers it.
  for (auto& [name, value] : ReadSettingsFile(source, relative, kLogPrefix)) {
    if (name == "appId") s.appId = value;
    if (name == "clientToken") s.clientToken = value;
    if (name == "baseUrl") s.baseUrl = value;
    if (name == "apiVersion") s.apiVersion = value;
    if (name == "caFile") s.caFile = value;
  }
  ReadEnvironment("LEAFGAME_FB_APP_ID", s.appId);
  ReadEnvironment("LEAFGAME_FB_CLIENT_TOKEN", s.clientToken);
  ReadEnvironment("LEAFGAME_FB_BASE_URL", s.baseUrl);
  ReadEnvironment("LEAFGAME_FB_CA_FILE", s.caFile);
  if (!s.appId.empty() && !AllDigits(s.appId)) Drop(s.appId, "appId", "a number");
  if (!s.clientToken.empty() && !IsHex(s.clientToken, 32, false))
    Drop(s.clientToken, "clientToken", "32 hexadecimal characters");
  // The version is part of the request's path.
  const bool versionOk = s.apiVersion.size() >= 2 && s.apiVersion[0] == 'v' &&
                         std::all_of(s.apiVersion.begin() + 1, s.apiVersion.end(),
                                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
  // "v17.0" passes, while "17.0" fails on its first character and "v" on its length. The length
  // test comes first, so an empty string is never indexed.
  if (!versionOk) {
    Log::Warning(kLogPrefix + "apiVersion is not like \"v17.0\"; using v17.0");
    s.apiVersion = "v17.0";
  }
  return s;
}

}  // namespace engine::services
