#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/services/AnalyticsClient.h"
#include "engine/services/ProgressionStatus.h"

namespace engine::services {

// The process-wide analytics client. The app installs one at start-up (or
// none, when analytics is off or its database cannot be opened); game code
// reports through here without caring which. Main thread only.
class Analytics {
 public:
  // The installed client, or null. Valid until the next Install or Uninstall.
  static AnalyticsClient* Instance();
  // Takes ownership; a previously installed client is closed.
  static void Install(std::unique_ptr<AnalyticsClient> client);
  // Gives the client back (null when none) and leaves none installed.
  static std::unique_ptr<AnalyticsClient> Uninstall();

  // What Initialize opens: the app's start-up sets it once the data
  // directory and the settings are known.
  // None forgets it.
  static void Configure(std::optional<AnalyticsClientOptions> options);
  // Starts analytics for the run, without arguments (keys and address come
  // from the configured settings): opens the configured client unless one is
  // installed, starts a session and the sender. Later calls do nothing;
  // without a configuration and a client, nothing happens.
  static void Initialize();
  static bool IsInitialized();
  // The app goes to the background (true) or returns (false): the session
  // ends and what is queued is sent now; a return starts a new session.
  // Nothing before Initialize.
  static void OnApplicationPause(bool paused);
  // The app ends: the session ends, one last bounded try to send, and the
  // client is closed. The queue keeps whatever was not sent.
  static void Shutdown();

  // Queues the event on the installed client. Without one, events are
  // dropped; the first drop after each Install or Uninstall writes one info line.
  static void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                  std::optional<std::string_view> progression02 = std::nullopt,
                                  std::optional<std::string_view> progression03 = std::nullopt,
                                  std::optional<int32_t> score = std::nullopt);
};

}  // namespace engine::services
