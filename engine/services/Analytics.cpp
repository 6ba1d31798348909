#include "engine/services/Analytics.h"

#include <utility>

#include "engine/core/Log.h"

namespace engine::services {
namespace {

struct InstalledClient {
  std::unique_ptr<AnalyticsClient> client;
  bool toldDropping = false;
};

InstalledClient& Installed() {
  static InstalledClient installed;
  return installed;
}

}  // namespace

AnalyticsClient* Analytics::Instance() { return Installed().client.get(); }

void Analytics::Install(std::unique_ptr<AnalyticsClient> client) {
  Installed().client = std::move(client);
  Installed().toldDropping = false;
}

std::unique_ptr<AnalyticsClient> Analytics::Uninstall() {
  Installed().toldDropping = false;
  return std::move(Installed().client);
}

void Analytics::AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                    std::optional<std::string_view> progression02,
                                    std::optional<std::string_view> progression03, std::optional<int32_t> score) {
  InstalledClient& installed = Installed();
  if (installed.client) {
    installed.client->AddProgressionEvent(status, progression01, progression02, progression03, score);
    return;
  }
  if (!installed.toldDropping) {
    Log::Info("Analytics: no client open; progression events are dropped");
    installed.toldDropping = true;
  }
}

}  // namespace engine::services
