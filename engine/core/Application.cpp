#include "engine/core/Application.h"

#include <utility>

namespace engine {
namespace {
std::filesystem::path& DataPath() {
  static std::filesystem::path path = std::filesystem::current_path();
  return path;
}
std::string& VersionString() {
  static std::string version = "0.1.0";
  return version;
}
}  // namespace

const std::filesystem::path& Application::PersistentDataPath() { return DataPath(); }
void Application::SetPersistentDataPath(std::filesystem::path path) { DataPath() = std::move(path); }
const std::string& Application::Version() { return VersionString(); }
void Application::SetVersion(std::string version) { VersionString() = std::move(version); }

}  // namespace engine
