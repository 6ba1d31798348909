#pragma once

#include <string>
#include <utility>
#include <vector>

namespace game {

// Parameters of one level of play for the product-analytics service.
class GameAnalythicsData {
 public:
  explicit GameAnalythicsData(int level) : Level(level) {}

  int Taps = 0;
  int Undos = 0;
  int Redos = 0;
  int RewardedAdsCount = 0;
  const int Level;

  // "level", "seconds_played", "taps", "undos", "redos", "rewarded_ads", in
  // that order; seconds in the shortest text that reads back as the same float.
  std::vector<std::pair<std::string, std::string>> ToAmplitudeParametersDictionary(float seconds) const;
};

}  // namespace game
