#include <utility>

#include "engine/services/SocialClient.h"

namespace engine::services {
namespace {

std::unique_ptr<SocialClient>& Installed() {
  static std::unique_ptr<SocialClient> client;
  return client;
}

}  // namespace

SocialClient* Social::Instance() { return Installed().get(); }

void Social::Install(std::unique_ptr<SocialClient> client) { Installed() = std::move(client); }

std::unique_ptr<SocialClient> Social::Uninstall() { return std::move(Installed()); }

}  // namespace engine::services
