/*
 * Checks the list of name and text pairs made from a level's counters, both its order and how the
 * numbers are written.
 */
#include "game/analytics/GameAnalythicsData.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(GameAnalythicsData, ParametersComeInOrderAsDecimalText) {
  GameAnalythicsData data(12);
  data.Taps = 40;
  data.Undos = 2;
  data.Redos = 1;
  data.RewardedAdsCount = 3;

  // The pairs are compared as a vector, so a changed order fails as well.
  EXPECT_EQ(data.ToAmplitudeParametersDictionary(83.25f), (Pairs{{"level", "12"},
                                                                 {"seconds_played", "83.25"},
                                                                 {"taps", "40"},
                                                                 {"undos", "2"},
                                                                 {"redos", "1"},
                                                                 {"rewarded_ads", "3"}}));
}

TEST(GameAnalythicsData, SecondsUseTheShortestFloatText) {
  const GameAnalythicsData data(1);
  // The text must be the shortest that reads back as the same float: 0.1f widened to double would
  // print as 0.10000000149011612. Index 1 is the seconds_played pair.
  const std::pair<float, std::string> cases[] = {{0.0f, "0"}, {3.0f, "3"}, {0.1f, "0.1"}, {12.345f, "12.345"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(data.ToAmplitudeParametersDictionary(seconds)[1].second, text);
}

}  // namespace
}  // namespace game
