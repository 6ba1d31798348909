#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/WallClock.h"

namespace game {

// The one place the game flow reports a session's milestones. Every report
// writes one "EventLogger." line to the engine log; level start, completion
// and failure also go to GameAnalytics as progression events, with the app's
// version as the first tier and the level as the score. Main thread only;
// nothing is reported back.
class EventLogger {
 public:
  // Analytics targets, as bit flags.
  enum class Analytics : int32_t {
    Flurry = 1,
    Facebook = 4,
    Firebase = 8,
    Brevantis = 16,
    GameAnalytics = 32,
    All = 61,
  };

  // date as the caller formats it, e.g. "2024-03-05T14:07:09".
  static void LogRegistrationDate(std::string_view date);
  // regDate is the registration moment in UTC (WallClock::FromFileTime of the
  // saved record); logs the whole days from it to WallClock::UtcNow(),
  // truncated toward zero.
  static void LogDaysAfterRegistration(engine::WallClock::TimePoint regDate);
  static void LogSessionCount(int32_t sessionCount);
  static void LogGameStarted(int32_t sessionCount);
  static void LogLevelStart(int32_t level);
  // level is the number after the advance.
  static void LogLevelComplete(int32_t level);
  static void LogLastFinishedLevel(int32_t level);
  // reason names the game event, e.g. "PlayerDie".
  static void LogLevelFail(int32_t level, std::string_view reason);
  static void LogLevelRestart(int32_t level);
  static void LogMainMenuVisit();

  // A named event for the given targets. Kept for callers to come: it sends
  // nothing and logs nothing.
  static void LogEvent1(std::string_view name, const std::map<std::string, std::any>& parameters,
                        Analytics analytics);
};

constexpr EventLogger::Analytics operator|(EventLogger::Analytics a, EventLogger::Analytics b) {
  return static_cast<EventLogger::Analytics>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}

}  // namespace game
