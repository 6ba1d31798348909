/*
 * Holds the installed analytics client and its start-up state in the current EngineContext, and
 * forwards calls to it. Configure stores options, Initialize opens and starts a client from them,
 * pause and resume close and reopen sessions, and Shutdown ends everything.
 */
#include "engine/services/Analytics.h"

#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"

namespace engine::services {
namespace {

struct InstalledClient {
  std::unique_ptr<AnalyticsClient> client;
  // Limits the dropped-events message to one per Install or Uninstall.
  bool toldDropping = false;
  std::optional<AnalyticsClientOptions> configured;
  bool initialized = false;
};

InstalledClient& Installed() { return EngineContext::Current().Get<InstalledClient>(); }

}  // namespace

AnalyticsClient* Analytics::Instance() { return Installed().client.get(); }

void Analytics::Install(std::unique_ptr<AnalyticsClient> client) {
  Installed().client = std::move(client);
  Installed().toldDropping = false;
  Installed().initialized = false;
}

std::unique_ptr<AnalyticsClient> Analytics::Uninstall() {
  Installed().toldDropping = false;
  Installed().initialized = false;
  return std::move(Installed().client);
}

void Analytics::Configure(std::optional<AnalyticsClientOptions> options) {
  Installed().configured = std::move(options);
}

void Analytics::Initialize() {
  InstalledClient& installed = Installed();
  if (installed.initialized) return;
  // Install clears the initialized flag, so the flag is set further down. If Open returns null it
  // stays false, and a later call tries again.
  if (!installed.client && installed.configured) Install(AnalyticsClient::Open(*installed.configured));
  if (!installed.client) return;
  installed.initialized = true;
  // A client may already be in a session, since adding a progression event starts one by itself.
  if (!installed.client->InSession()) installed.client->StartSession();
  installed.client->StartSending();
}

bool Analytics::IsInitialized() { return Installed().initialized; }

void Analytics::OnApplicationPause(bool paused) {
  InstalledClient& installed = Installed();
  if (!installed.initialized || !installed.client) return;
  if (paused) {
    // A repeated pause is harmless: EndSession returns at once when no session is open.
    installed.client->EndSession();
  } else if (!installed.client->InSession()) {
    installed.client->StartSession();
  }
  installed.client->Flush();
}

void Analytics::Shutdown() {
  InstalledClient& installed = Installed();
  if (installed.client && installed.initialized) {
    // The session end is queued before the sender stops, so the last flush can include it.
    installed.client->EndSession();
    installed.client->StopSending(true);
  }
  // The returned client is discarded here, which destroys it.
  Uninstall();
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
