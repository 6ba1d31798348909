/*
 * Keeps the app's data directory and version string in one AppState taken from the current
 * EngineContext, so both setters and getters work on that context's values, which start as the
 * working directory and "0.1.0".
 */
#include "engine/core/Application.h"

#include <utility>

#include "engine/core/EngineContext.h"

namespace engine {
namespace {
struct AppState {
  std::filesystem::path dataPath = std::filesystem::current_path();
  std::string version = "0.1.0";
};

AppState& S() { return EngineContext::Current().Get<AppState>(); }
std::filesystem::path& DataPath() { return S().dataPath; }
std::string& VersionString() { return S().version; }
}  // namespace

const std::filesystem::path& Application::PersistentDataPath() { return DataPath(); }
void Application::SetPersistentDataPath(std::filesystem::path path) { DataPath() = std::move(path); }
const std::string& Application::Version() { return VersionString(); }
void Application::SetVersion(std::string version) { VersionString() = std::move(version); }

}  // namespace engine
