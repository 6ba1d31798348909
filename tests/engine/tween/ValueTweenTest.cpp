/*
 * Checks tweens that drive a float or a vec3 through a getter and a setter: when they read their
 * start, when they write, and how they end, pause, loop, restart or die. A test creates a tween on
 * the fixture's manager, steps game time with Advance or Frame, then looks at the target's value,
 * its write count and the handle's state. Ends, restarts and held values are compared exactly;
 * points on the way get a tolerance, because steps such as 0.1 add up with rounding.
 */
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestFixture.h"

namespace engine::tween::testing {
namespace {

// A float field animated through a getter and setter, counting writes.
struct FloatTarget {
  float value = 0.0f;
  int writes = 0;
  // The lambdas capture this, so a target has to stay at the same address for as long as its tween
  // can run.
  Getter<float> Get() {
    return [this] { return value; };
  }
  Setter<float> Set() {
    return [this](const float& v) {
      value = v;
      // The count tells a tween that wrote the same value again from one that did not write at
      // all.
      ++writes;
    };
  }
};

struct Vec3Target {
  glm::vec3 value{0.0f};
  Getter<glm::vec3> Get() {
    return [this] { return value; };
  }
  Setter<glm::vec3> Set() {
    return [this](const glm::vec3& v) { value = v; };
  }
};

using ValueTweenTest = TweenTest;

TEST_F(ValueTweenTest, ReachesItsEndExactlyAtItsDurationAndCompletesOnce) {
  FloatTarget speed{5.0f};
  int completions = 0;
  TweenHandle tween =
      tweens.To<float>(speed.Get(), speed.Set(), 0.3f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
      });

  // Five of the ten steps in a second: 5 + (0.3 - 5) * 0.5 = 2.65.
  Advance(0.5f, 0.1f);
  EXPECT_NEAR(speed.value, 5.0f + (0.3f - 5.0f) * 0.5f, 1e-4f);
  EXPECT_EQ(completions, 0);

  Advance(0.5f, 0.1f);
  // At the duration the value has to be the end itself, not an interpolation that misses it by a
  // rounding error.
  EXPECT_EQ(speed.value, 0.3f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tween.IsValid()) << "auto-kill is on by default";

  // A further second would bring out a second completion call or a late write.
  Advance(1.0f, 0.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(speed.value, 0.3f);
}

TEST_F(ValueTweenTest, LandsOnTheEndWhenAFrameOvershootsIt) {
  FloatTarget value;
  tweens.To<float>(value.Get(), value.Set(), 1.0f, 0.25f).SetEase(Ease::OutBack);
  // The frames add up to 0.4 s against a duration of 0.25 s. OutBack swings past its end before
  // settling, so a value taken from the curve off its last point would not be 1.
  Frame(0.2f);
  Frame(0.2f);
  EXPECT_EQ(value.value, 1.0f);
}

TEST_F(ValueTweenTest, ReadsItsStartWhenItFirstMovesNotWhenCreated) {
  FloatTarget value{1.0f};
  tweens.To<float>(value.Get(), value.Set(), 3.0f, 1.0f).SetEase(Ease::Linear);
  value.value = 2.0f;  // changed between creation and the first frame
  Frame(0.5f);
  // Half-way from 2 to 3. A start read at creation would give 1 + (3 - 1) * 0.5 = 2 instead.
  EXPECT_FLOAT_EQ(value.value, 2.5f);
}

TEST_F(ValueTweenTest, AStepOfZeroFreezesEverything) {
  FloatTarget value;
  int updates = 0;
  TweenHandle tween =
      tweens.To<float>(value.Get(), value.Set(), 1.0f, 1.0f).OnUpdate([&] { ++updates; });
  Frame(0.25f);
  const float reached = value.value;
  // Zero steps add no time, so neither a write nor an OnUpdate call may follow those of the 0.25 s
  // frame.
  for (int i = 0; i < 100; ++i) Frame(0.0f);
  EXPECT_EQ(value.value, reached);
  EXPECT_EQ(value.writes, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_FLOAT_EQ(tween.Elapsed(), 0.25f);
  EXPECT_TRUE(tween.IsPlaying());
}

TEST_F(ValueTweenTest, PauseKeepsTheValueReachedAndPlayGoesOnFromThere) {
  Vec3Target box{glm::vec3(1.0f)};
  TweenHandle tween =
      tweens.To<glm::vec3>(box.Get(), box.Set(), glm::vec3(3.0f), 1.0f).SetEase(Ease::Linear);
  Advance(0.5f, 0.1f);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  // Long enough to finish the tween if the pause did not hold its clock; the box stays at 1 + (3 -
  // 1) * 0.5 = 2.
  Advance(2.0f, 0.1f);
  EXPECT_NEAR(box.value.x, 2.0f, 1e-4f);
  EXPECT_TRUE(tween.IsActive());

  tween.Play();
  // The tween has now run for 0.75 s, the paused time left out: 1 + 2 * 0.75 = 2.5.
  Advance(0.25f, 0.05f);
  EXPECT_NEAR(box.value.x, 2.5f, 1e-4f);
}

TEST_F(ValueTweenTest, CreatedPausedItWaitsForRestart) {
  FloatTarget speed{8.0f};
  TweenHandle tween =
      tweens.To<float>(speed.Get(), speed.Set(), 0.0f, 1.0f).SetAutoKill(false).SetPaused(true);
  Advance(1.0f);
  EXPECT_EQ(speed.writes, 0);
  EXPECT_FALSE(tween.IsPlaying());

  // Restart lifts the pause as well, so no Play call is needed.
  tween.Restart();
  Advance(1.0f);
  EXPECT_EQ(speed.value, 0.0f);
}

// The box tweens: created once, kept after completion, then repeatedly paused
// mid-way, given new ends and restarted.
TEST_F(ValueTweenTest, AKeptTweenRestartsWithChangedStartAndEnd) {
  Vec3Target box{glm::vec3(0.5f)};
  TweenHandle tween = tweens.To<glm::vec3>(box.Get(), box.Set(), glm::vec3(0.5f), 1.0f)
                          .SetEase(Ease::Linear)
                          .SetAutoKill(false)
                          .SetPaused(true);

  tween.ChangeStartValue(glm::vec3(0.5f)).ChangeEndValue(glm::vec3(0.6f));
  tween.Restart();
  Advance(1.0f, 0.1f);
  EXPECT_EQ(box.value, glm::vec3(0.6f));
  // Without auto-kill the finished tween stays valid, which is what allows the same handle to be
  // given new values below.
  EXPECT_TRUE(tween.IsValid());
  EXPECT_TRUE(tween.IsComplete());
  EXPECT_FALSE(tween.IsPlaying());

  tween.ChangeValues(glm::vec3(0.6f), glm::vec3(0.8f));
  tween.Restart();
  Advance(0.5f, 0.1f);
  EXPECT_NEAR(box.value.x, 0.7f, 1e-4f);

  // Interrupted half-way: the next growth starts from where the box is.
  if (tween.IsPlaying()) tween.Pause();
  // Taking the box's present value, about 0.7, as the start keeps it from jumping when the tween
  // runs again.
  tween.ChangeValues(box.value, glm::vec3(0.5f));
  tween.Restart();
  Advance(1.0f, 0.1f);
  EXPECT_EQ(box.value, glm::vec3(0.5f));
}

TEST_F(ValueTweenTest, RestartReplaysFromTheStartFirstReadAndWritesItAtOnce) {
  FloatTarget speed{10.0f};
  TweenHandle tween = tweens.To<float>(speed.Get(), speed.Set(), 0.0f, 1.0f).SetAutoKill(false);
  Advance(1.0f);
  EXPECT_EQ(speed.value, 0.0f);
  speed.value = 4.0f;  // something else moved it meanwhile

  // The 10 read on the first run is still the start; the 4 set from outside is not picked up. The
  // write happens inside Restart, before another frame.
  tween.Restart();
  EXPECT_EQ(speed.value, 10.0f);
  EXPECT_TRUE(tween.IsPlaying());
  Advance(1.0f);
  EXPECT_EQ(speed.value, 0.0f);
}

TEST_F(ValueTweenTest, DelayHoldsBackTheFirstReadAndWrite) {
  FloatTarget value{1.0f};
  tweens.To<float>(value.Get(), value.Set(), 2.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  Advance(0.4f, 0.1f);
  EXPECT_EQ(value.writes, 0);
  value.value = 0.0f;
  // One second in all, less 0.5 s of delay, is half the duration: 0 + (2 - 0) * 0.5 = 1. A start
  // read at creation would give 1.5.
  Advance(0.6f, 0.1f);
  EXPECT_NEAR(value.value, 1.0f, 1e-4f) << "half-way from the value found after the delay";
}

TEST_F(ValueTweenTest, LoopsRestartOrGoBackAndForth) {
  FloatTarget restart;
  FloatTarget yoyo;
  tweens.To<float>(restart.Get(), restart.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2);
  tweens.To<float>(yoyo.Get(), yoyo.Set(), 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  // A quarter into the second loop, one tween has started over and stands at 0.25, while the other
  // is on its way back from 1 and stands at 0.75.
  Advance(1.25f, 0.25f);
  EXPECT_NEAR(restart.value, 0.25f, 1e-5f);
  EXPECT_NEAR(yoyo.value, 0.75f, 1e-5f);
  // At 2.25 s both loops are over. The second yoyo loop runs backwards, so that tween ends where
  // it began, at 0.
  Advance(1.0f, 0.25f);
  EXPECT_EQ(restart.value, 1.0f);
  EXPECT_EQ(yoyo.value, 0.0f);
  EXPECT_EQ(tweens.LiveCount(), 0u);
}

TEST_F(ValueTweenTest, CompleteAndKillWithCompleteJumpToTheEnd) {
  FloatTarget a;
  FloatTarget b;
  FloatTarget endless;
  int completions = 0;
  TweenHandle first = tweens.To<float>(a.Get(), a.Set(), 5.0f, 2.0f).SetAutoKill(false).OnComplete([&] {
    ++completions;
  });
  TweenHandle second = tweens.To<float>(b.Get(), b.Set(), 7.0f, 2.0f).OnComplete([&] { ++completions; });
  TweenHandle third = tweens.To<float>(endless.Get(), endless.Set(), 1.0f, 1.0f).SetLoops(-1);
  Advance(1.0f, 0.5f);

  first.Complete();
  second.Kill(true);
  // With endless loops there is no final one to jump to, so the value lands on the end of a loop,
  // and auto-kill then removes the tween.
  third.Complete();
  EXPECT_EQ(a.value, 5.0f);
  EXPECT_EQ(b.value, 7.0f);
  EXPECT_EQ(endless.value, 1.0f);
  // The endless tween has no callback; Complete and Kill(true) account for one call each.
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(first.IsComplete());
  EXPECT_FALSE(second.IsValid());
  EXPECT_FALSE(third.IsValid());
}

TEST_F(ValueTweenTest, KillStopsWithoutCompleting) {
  FloatTarget value;
  bool completed = false;
  TweenHandle tween =
      tweens.To<float>(value.Get(), value.Set(), 1.0f, 1.0f).OnComplete([&] { completed = true; });
  Advance(0.5f);
  const float reached = value.value;
  tween.Kill();
  // Only half a second was left, so a tween still alive would finish here and set the flag.
  Advance(1.0f);
  EXPECT_FALSE(tween.IsValid());
  EXPECT_FALSE(completed);
  EXPECT_EQ(value.value, reached);
}

TEST_F(ValueTweenTest, TargetAliveCheckKillsWithoutCompletingEvenWhilePaused) {
  FloatTarget moving;
  FloatTarget paused;
  bool alive = true;
  bool completed = false;
  TweenHandle running = tweens.To<float>(moving.Get(), moving.Set(), 1.0f, 1.0f)
                            .SetTargetAlive([&] { return alive; })
                            .OnComplete([&] { completed = true; });
  TweenHandle waiting =
      tweens.To<float>(paused.Get(), paused.Set(), 1.0f, 1.0f).SetPaused(true).SetTargetAlive([&] {
        return alive;
      });
  Advance(0.5f);
  const int writes = moving.writes;
  alive = false;
  // One update is enough: the check runs for the paused tween too, and before the running one
  // writes.
  Frame();
  EXPECT_FALSE(running.IsValid());
  EXPECT_FALSE(waiting.IsValid());
  EXPECT_EQ(moving.writes, writes) << "a dead target is not written to";
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.LiveCount(), 0u);
}

TEST_F(ValueTweenTest, NegativeDurationIsLoggedAndTreatedAsInstant) {
  LogRecorder log;
  FloatTarget value;
  tweens.To<float>(value.Get(), value.Set(), 4.0f, -2.0f);
  // Checked before the first frame, so the message has to come from creating the tween.
  EXPECT_EQ(log.StartingWith("Tween duration").size(), 1u);
  Frame();
  EXPECT_EQ(value.value, 4.0f);
}

}  // namespace
}  // namespace engine::tween::testing
