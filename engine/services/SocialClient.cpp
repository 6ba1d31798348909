/*
 * Keeps one owned client in the current EngineContext: Install destroys any client it replaces,
 * Instance lends a raw pointer, and Uninstall hands ownership out, leaving null behind.
 */
#include <utility>

#include "engine/services/SocialClient.h"

#include "engine/core/EngineContext.h"

namespace engine::services {
namespace {

struct InstalledSocial {
  std::unique_ptr<SocialClient> client;
};
std::unique_ptr<SocialClient>& Installed() { return EngineContext::Current().Get<InstalledSocial>().client; }

}  // namespace

SocialClient* Social::Instance() { return Installed().get(); }

void Social::Install(std::unique_ptr<SocialClient> client) { Installed() = std::move(client); }

std::unique_ptr<SocialClient> Social::Uninstall() { return std::move(Installed()); }

}  // namespace engine::services
