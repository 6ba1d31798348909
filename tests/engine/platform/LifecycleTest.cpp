/*
 * Feeds runs of window and app signals to a Lifecycle made afresh for each run and compares the
 * pauses and resumes that come out with a table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Lifecycle.h"

namespace engine::platform {
namespace {

using S = LifecycleSignal;

// The transitions a run of signals makes: "pause" and "resume", in order.
std::vector<std::string> Transitions(const std::vector<S>& signals) {
  Lifecycle life;
  std::vector<std::string> out;
  // The optional is tested before its bool is read: empty means the signal changed nothing and
  // adds no entry, true is a pause and false a resume. The five signals of the third case leave
  // two entries this way.
  for (S s : signals)
    if (auto change = life.Apply(s)) out.push_back(*change ? "pause" : "resume");
  return out;
}

TEST(LifecycleTest, EachTripToTheBackgroundIsOnePauseAndOneResume) {
  struct Case {
    const char* name;
    std::vector<S> signals;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"desktop minimise and restore", {S::Minimized, S::Restored}, {"pause", "resume"}},
      {"phone background and foreground",
       {S::WillEnterBackground, S::DidEnterBackground, S::WillEnterForeground, S::DidEnterForeground},
       {"pause", "resume"}},
      {"phone that also minimises", {S::WillEnterBackground, S::Minimized, S::DidEnterBackground, S::Restored,
                                     S::DidEnterForeground},
       {"pause", "resume"}},
      {"restore after a maximise never paused", {S::Restored}, {}},
      {"two trips", {S::Minimized, S::Restored, S::Minimized, S::Restored}, {"pause", "resume", "pause", "resume"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Transitions(c.signals), c.expected) << c.name;
}

}  // namespace
}  // namespace engine::platform
