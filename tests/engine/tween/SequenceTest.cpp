/*
 * Checks timelines built from intervals, callbacks, tweens and other sequences. A test builds a
 * sequence on the fixture's manager, moves the clock with Frame or Advance, then looks at what
 * fired, in what order, and where the targets stand. Adding a tween to a sequence hands its clock
 * and lifetime to that sequence, while its handle can still be queried or killed. Looping,
 * pausing, restarting and killing are therefore checked for their effect on the nested parts too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestFixture.h"

namespace engine::tween::testing {
namespace {

// Both functions capture this, so the object must stay at its address and outlive the last step of
// a tween that uses it.
struct Vec3Target {
  glm::vec3 value{0.0f};
  Getter<glm::vec3> Get() {
    return [this] { return value; };
  }
  Setter<glm::vec3> Set() {
    return [this](const glm::vec3& v) { value = v; };
  }
};

class SequenceTest : public TweenTest {
 protected:
  // The area ripples: wait 0.3 s, ripple, again and again; kept, created paused.
  Sequence MakeRipples() {
    Sequence sequence = tweens.CreateSequence().AppendInterval(0.3f).AppendCallback(
        [this] { rippleTimes.push_back(now); });
    sequence.SetLoops(-1).SetAutoKill(false).SetPaused(true);
    return sequence;
  }

  // The fixture's clock at each ripple, oldest first.
  std::vector<double> rippleTimes;
};

TEST_F(SequenceTest, EndlessRipplesFireEveryIntervalFromRestart) {
  Sequence sequence = MakeRipples();

  Advance(1.0f);
  EXPECT_TRUE(rippleTimes.empty()) << "never enabled, no ripples";

  const double enabledAt = now;
  sequence.Restart();
  // The marks 0.3 to 3.0 make ten, and the eleventh at 3.3 is out of reach. The spare 0.05 s lets
  // the tenth land on a frame.
  Advance(3.05f);
  ASSERT_EQ(rippleTimes.size(), 10u);
  for (std::size_t i = 0; i < rippleTimes.size(); ++i) {
    // Each ripple lands on the first frame at or after its 0.3 s mark.
    const double mark = enabledAt + 0.3 * static_cast<double>(i + 1);
    EXPECT_GE(rippleTimes[i], mark - 1e-4) << i;
    // Even the tenth ripple is less than a frame late: a loop that dropped the time past its end
    // would let the delays add up.
    EXPECT_LT(rippleTimes[i], mark + kFrame) << i;
  }
}

TEST_F(SequenceTest, RepeatedRestartsPutTheFirstRippleAnIntervalAfterEachOne) {
  Sequence sequence = MakeRipples();
  for (int second = 0; second < 3; ++second) {
    // From the second pass on, this throws away the 0.1 s already spent toward the 1.2 mark.
    sequence.Restart();
    Advance(1.0f, 0.05f);
  }
  // 0.3, 0.6, 0.9 after each restart, and never the 1.2 one.
  ASSERT_EQ(rippleTimes.size(), 9u);
  for (std::size_t i = 0; i < rippleTimes.size(); ++i) {
    // i / 3 is the second of the restart and i % 3 + 1 the mark within it: i = 4 gives 1 + 0.6 =
    // 1.6. The tolerance is one 0.05 step plus rounding.
    const double expected = static_cast<double>(i / 3) + 0.3 * static_cast<double>(i % 3 + 1);
    EXPECT_NEAR(rippleTimes[i], expected, 0.051) << i;
  }
}

TEST_F(SequenceTest, PauseStopsTheRipplesAndKillEndsThemForGood) {
  Sequence sequence = MakeRipples();
  sequence.Restart();
  Advance(0.65f);
  sequence.Pause();
  Advance(2.0f);
  EXPECT_EQ(rippleTimes.size(), 2u);
  EXPECT_FALSE(sequence.IsPlaying());
  EXPECT_TRUE(sequence.IsValid());

  // Auto-kill is off, and the endless loop has no end of its own, so it takes an explicit Kill to
  // free the sequence. Restart on the dead handle must not revive it.
  sequence.Kill();
  sequence.Restart();
  Advance(2.0f);
  EXPECT_EQ(rippleTimes.size(), 2u);
  EXPECT_EQ(tweens.LiveCount(), 0u);
}

TEST_F(SequenceTest, ADelayedCallbackFiresOnceAfterTheInterval) {
  int shown = 0;
  tweens.CreateSequence().AppendInterval(1.0f).AppendCallback([&] { ++shown; });
  // Ends one step short of the interval; the next call carries the clock past it. The sequence is
  // then finished and, with auto-kill left on, gone.
  Advance(0.95f, 0.05f);
  EXPECT_EQ(shown, 0);
  Advance(0.1f, 0.05f);
  EXPECT_EQ(shown, 1);
  Advance(2.0f, 0.05f);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(tweens.LiveCount(), 0u);
}

TEST_F(SequenceTest, AZeroLengthSequenceFiresItsCallbackOnItsFirstStep) {
  int calls = 0;
  Sequence sequence = tweens.CreateSequence().AppendCallback([&] { ++calls; });
  // The sequence has no length to wait for, yet a step of zero must not count as its first step.
  Frame(0.0f);
  EXPECT_EQ(calls, 0) << "frozen time runs nothing";
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(sequence.IsValid());
}

// The callbacks are added latest first, so the order can only come from their times. Times are
// recorded in tenths of a second, rounded to absorb the error of summed steps.
TEST_F(SequenceTest, InsertedCallbacksFireAtTheirTimesInOrder) {
  EventRecorder record;
  // The pushed obstacle: after 1 s no longer pushed, after 3 s gone.
  tweens.CreateSequence()
      .InsertCallback(3.0f, [&] { record("deactivate at " + std::to_string(std::lround(now * 10))); })
      .InsertCallback(1.0f, [&] { record("unpush at " + std::to_string(std::lround(now * 10))); });
  Advance(4.0f, 0.1f);
  EXPECT_EQ(record.events, (std::vector<std::string>{"unpush at 10", "deactivate at 30"}));
}

TEST_F(SequenceTest, ABigStepRunsEverythingItPassesInTimeOrder) {
  EventRecorder record;
  Vec3Target target;
  Sequence sequence = tweens.CreateSequence();
  sequence.AppendCallback([&] { record("start"); })
      .Append(tweens.To<glm::vec3>(target.Get(), target.Set(), glm::vec3(1.0f), 0.5f).OnComplete([&] {
        record("moved");
      }))
      .AppendCallback([&] { record("middle"); })
      .AppendInterval(0.5f)
      .AppendCallback([&] { record("end"); })
      .OnComplete([&] { record("complete"); });
  // One step covers the whole 1 s timeline. Entries that share a time keep their order: at 0.5 the
  // tween's own completion precedes "middle", and at 1.0 "end" precedes the sequence's completion.
  Frame(5.0f);
  EXPECT_EQ(record.events, (std::vector<std::string>{"start", "moved", "middle", "end", "complete"}));
  EXPECT_EQ(target.value, glm::vec3(1.0f));
}

TEST_F(SequenceTest, AppendChainsJoinRunsAlongsideAndInsertPlacesAtATime) {
  Vec3Target a;
  Vec3Target b;
  Vec3Target c;
  Vec3Target d;
  const auto move = [this](Vec3Target& t) {
    return tweens.To<glm::vec3>(t.Get(), t.Set(), glm::vec3(1.0f), 1.0f).SetEase(Ease::Linear);
  };
  // a runs from 0 to 1 and b from 1 to 2. Join gives c the start of b rather than its end, and
  // Insert places d from 0.5 to 1.5 without stretching the total of 2.
  Sequence sequence =
      tweens.CreateSequence().Append(move(a)).Append(move(b)).Join(move(c)).Insert(0.5f, move(d));
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.0f);

  // Steps of 0.25 are exact in binary, so the positions can be compared without a wider tolerance.
  // The checks fall at 0.75 and 1.5 on the timeline.
  Advance(0.75f, 0.25f);
  EXPECT_FLOAT_EQ(a.value.x, 0.75f);
  EXPECT_FLOAT_EQ(b.value.x, 0.0f);
  EXPECT_FLOAT_EQ(d.value.x, 0.25f);
  Advance(0.75f, 0.25f);
  EXPECT_FLOAT_EQ(a.value.x, 1.0f);
  EXPECT_FLOAT_EQ(b.value.x, 0.5f);
  EXPECT_FLOAT_EQ(c.value.x, 0.5f);
  EXPECT_FLOAT_EQ(d.value.x, 1.0f);
}

TEST_F(SequenceTest, ATweenInASequenceFollowsItAndDiesWithIt) {
  Vec3Target target;
  TweenHandle move =
      tweens.To<glm::vec3>(target.Get(), target.Set(), glm::vec3(4.0f), 1.0f).SetEase(Ease::Linear);
  Sequence sequence = tweens.CreateSequence().AppendInterval(1.0f).Append(move);
  sequence.Pause();
  Advance(1.5f);
  EXPECT_EQ(target.value, glm::vec3(0.0f)) << "the nested tween does not run on its own";
  EXPECT_FALSE(move.IsPlaying());

  sequence.Play();
  // The first second goes to the interval; the remaining 0.5 s takes the tween halfway to 4.
  Advance(1.5f, 0.1f);
  EXPECT_NEAR(target.value.x, 2.0f, 1e-4f);
  EXPECT_TRUE(move.IsPlaying());

  sequence.Kill();
  EXPECT_FALSE(move.IsValid());
}

TEST_F(SequenceTest, KillingANestedTweenLeavesTheRestOfTheTimeline) {
  Vec3Target gone;
  Vec3Target kept;
  bool ended = false;
  TweenHandle first = tweens.To<glm::vec3>(gone.Get(), gone.Set(), glm::vec3(1.0f), 1.0f);
  Sequence sequence = tweens.CreateSequence()
                          .Append(first)
                          .Append(tweens.To<glm::vec3>(kept.Get(), kept.Set(), glm::vec3(2.0f), 1.0f))
                          .AppendCallback([&] { ended = true; });
  Advance(0.5f);
  first.Kill();
  // The killed tween's second stays on the timeline as a gap. At 1.25 s the end is therefore still
  // ahead, and at 2.25 s it has passed.
  EXPECT_FLOAT_EQ(sequence.Duration(), 2.0f);
  Advance(0.75f);
  EXPECT_FALSE(ended);
  Advance(1.0f);
  EXPECT_TRUE(ended);
  EXPECT_EQ(kept.value, glm::vec3(2.0f));
}

// The call-to-action pulse: a punch of the text's scale looping endlessly,
// paused when the text hides, restarted from its beginning when it shows.
TEST_F(SequenceTest, ALoopedPunchPausesInPlaceAndRestartsFromItsRestScale) {
  Vec3Target scale{glm::vec3(1.0f)};
  Sequence pulse = tweens.CreateSequence().Append(
      tweens.Punch(scale.Get(), scale.Set(), glm::vec3(0.3f), 1.5f, 1, 1.0f).SetEase(Ease::Linear));
  pulse.SetLoops(-1).SetAutoKill(false).SetPaused(true);

  pulse.Restart();
  Advance(1.5f);
  EXPECT_NEAR(scale.value.x, 1.0f, 1e-4f) << "each loop ends where it started";
  Advance(0.3f);
  const glm::vec3 pausedAt = scale.value;
  EXPECT_GT(pausedAt.x, 1.1f);
  pulse.Pause();
  Advance(1.0f);
  EXPECT_EQ(scale.value, pausedAt);

  // The start value must be written by Restart itself, before another frame runs. Taking the
  // paused scale, above 1.1, as the new rest scale would make the text grow each time it is shown.
  pulse.Restart();
  EXPECT_EQ(scale.value, glm::vec3(1.0f)) << "back to the start of the cycle, not the paused scale";
  Advance(0.3f);
  EXPECT_NEAR(scale.value.x, pausedAt.x, 1e-3f) << "the same cycle again";
  Advance(10.0f);
  EXPECT_TRUE(pulse.IsPlaying());
}

// Two tweens share one target, going from 0 to 1 and then to 3. Looping has to undo both: if the
// second tween's start were the last one restored, the next cycle would open at 1 instead of 0.
TEST_F(SequenceTest, ALoopPutsItsTweensBackToTheirStarts) {
  Vec3Target target{glm::vec3(0.0f)};
  std::vector<float> loopStarts;
  Sequence sequence =
      tweens.CreateSequence()
          .AppendCallback([&] { loopStarts.push_back(target.value.x); })
          .Append(tweens.To<glm::vec3>(target.Get(), target.Set(), glm::vec3(1.0f), 0.5f))
          .Append(tweens.To<glm::vec3>(target.Get(), target.Set(), glm::vec3(3.0f), 0.5f));
  sequence.SetLoops(3);
  Advance(3.0f, 0.1f);
  EXPECT_EQ(loopStarts, (std::vector<float>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(target.value.x, 3.0f);
  EXPECT_FALSE(sequence.IsValid());
}

TEST_F(SequenceTest, ASequenceInsideASequencePlaysOnTheOuterTimeline) {
  EventRecorder record;
  Sequence inner = tweens.CreateSequence().AppendInterval(0.5f).AppendCallback(
      [&] { record("inner " + std::to_string(std::lround(now * 10))); });
  inner.SetLoops(2);
  Sequence outer = tweens.CreateSequence().AppendInterval(1.0f).Append(inner).AppendCallback(
      [&] { record("outer " + std::to_string(std::lround(now * 10))); });
  outer.SetLoops(2);
  // Duration counts the two loops of inner, 1 + 2 * 0.5, but not the loops of outer itself, which
  // take the run to 4 s. At 2.0 and 4.0 the inner callback comes before the outer one.
  EXPECT_FLOAT_EQ(outer.Duration(), 2.0f);
  Advance(4.0f, 0.1f);
  EXPECT_EQ(record.events, (std::vector<std::string>{"inner 15", "inner 20", "outer 20", "inner 35",
                                                     "inner 40", "outer 40"}));
  EXPECT_FALSE(inner.IsValid());
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
  int calls = 0;
  Sequence sequence = tweens.CreateSequence();
  sequence.AppendInterval(0.1f).AppendCallback([&] {
    ++calls;
    // Runs while the sequence is being stepped. The kill must stop the endless loop at once,
    // although about ten cycles would fit into the second.
    sequence.Kill();
  });
  sequence.SetLoops(-1);
  Advance(1.0f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(sequence.IsValid());
}

TEST_F(SequenceTest, TargetAliveOnASequenceKillsItAndItsTweens) {
  Vec3Target leaf;
  bool leafExists = true;
  TweenHandle path = tweens.Path(
      leaf.Set(), {glm::vec3(0.0f), glm::vec3(1.0f, 4.0f, 0.0f), glm::vec3(2.0f, 0.0f, 0.0f)}, 0.5f, 10);
  Sequence flight = tweens.CreateSequence().Append(path);
  flight.SetTargetAlive([&] { return leafExists; });
  Advance(0.2f);
  leafExists = false;
  // Taken at 0.2 s of a 0.5 s flight, so one more write by the path would show. The check must
  // therefore come before the setter runs, since the target may no longer exist.
  const glm::vec3 last = leaf.value;
  Advance(0.5f);
  EXPECT_FALSE(flight.IsValid());
  EXPECT_FALSE(path.IsValid());
  EXPECT_EQ(leaf.value, last);
}

}  // namespace
}  // namespace engine::tween::testing
