/*
 * Turns the game flow's milestones into log lines and, for level start, completion and failure,
 * into analytics events as well. Those three go through Write first and SendProgression second, so
 * the log line is there whatever becomes of the event. No state is kept between calls, so the
 * order of reports is entirely the caller's.
 */
#include "game/analytics/EventLogger.h"

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/services/Analytics.h"

namespace game {
namespace {

using engine::services::ProgressionStatus;

// Name and value are joined with an equals sign: LogLevelFail(7, "PlayerDie") gives
// "EventLogger.level_fail=7; reason=PlayerDie".
void Write(std::string_view name, const std::string& value) {
  engine::Log::Info("EventLogger." + std::string(name) + "=" + value);
}

// Fire and forget: without a client the event is dropped, the log line stays.
void SendProgression(ProgressionStatus status, int32_t level) {
  // The two empty arguments leave the tiers after the version unset, so the level travels only as
  // the score.
  engine::services::Analytics::AddProgressionEvent(status, engine::Application::Version(), std::nullopt,
                                                   std::nullopt, level);
}

}  // namespace

void EventLogger::LogRegistrationDate(std::string_view date) { Write("reg_day", std::string(date)); }

void EventLogger::LogDaysAfterRegistration(engine::WallClock::TimePoint regDate) {
  const int64_t days = engine::WallClock::WholeDaysBetween(regDate, engine::WallClock::UtcNow());
  Write("days_after_reg", std::to_string(days));
}

void EventLogger::LogSessionCount(int32_t sessionCount) { Write("session_count", std::to_string(sessionCount)); }

void EventLogger::LogGameStarted(int32_t sessionCount) { Write("game_start", std::to_string(sessionCount)); }

void EventLogger::LogLevelStart(int32_t level) {
  Write("level_start", std::to_string(level));
  SendProgression(ProgressionStatus::Start, level);
}

void EventLogger::LogLevelComplete(int32_t level) {
  Write("level_complete", std::to_string(level));
  SendProgression(ProgressionStatus::Complete, level);
}

void EventLogger::LogLastFinishedLevel(int32_t level) { Write("last_level", std::to_string(level)); }

void EventLogger::LogLevelFail(int32_t level, std::string_view reason) {
  // The reason reaches the log line only; the progression event is sent without it.
  Write("level_fail", std::to_string(level) + "; reason=" + std::string(reason));
  SendProgression(ProgressionStatus::Fail, level);
}

void EventLogger::LogLevelRestart(int32_t level) { Write("level_restart", std::to_string(level)); }

// There is no value to report, so this skips Write and its equals sign.
void EventLogger::LogMainMenuVisit() { engine::Log::Info("EventLogger.main_menu"); }

void EventLogger::LogEvent1([[maybe_unused]] std::string_view name,
                            [[maybe_unused]] const std::map<std::string, std::any>& parameters,
                            [[maybe_unused]] Analytics analytics) {}

}  // namespace game
