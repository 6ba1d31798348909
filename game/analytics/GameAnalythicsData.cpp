/*
 * Turns one level's counters and the caller's play time into ordered name and value text pairs.
 */
#include "game/analytics/GameAnalythicsData.h"

#include <charconv>

namespace game {
namespace {

std::string FloatText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating zero, so the end comes from result.ptr; 12.5f gives "12.5".
  return std::string(text, result.ptr);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> GameAnalythicsData::ToAmplitudeParametersDictionary(
    float seconds) const {
  return {
      {"level", std::to_string(Level)},
      {"seconds_played", FloatText(seconds)},
      {"taps", std::to_string(Taps)},
      {"undos", std::to_string(Undos)},
      {"redos", std::to_string(Redos)},
      {"rewarded_ads", std::to_string(RewardedAdsCount)},
  };
}

}  // namespace game
