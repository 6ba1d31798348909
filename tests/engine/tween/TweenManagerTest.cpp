/*
 * Checks what the tween manager promises about handles, lifetimes and order within a frame.
 * Handles are copied freely and may outlast their tweens, so calls through a stale one must do
 * nothing, even after its slot has a new owner. The other tests change the set of tweens from
 * inside Update, compare callback order with creation order, and empty the manager in one call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestFixture.h"

namespace engine::tween::testing {
namespace {

using TweenManagerTest = TweenTest;

// A float nobody reads back: enough to drive the clock.
struct Scratch {
  float value = 0.0f;
  // The tween moves value toward 1 and captures this, so the Scratch must outlive the tween's last
  // step. Several tweens may share one when their values don't matter.
  TweenHandle Tween(TweenManager& tweens, float duration) {
    return tweens.To<float>([this] { return value; }, [this](const float& v) { value = v; }, 1.0f,
                            duration);
  }
};

TEST_F(TweenManagerTest, EveryCallOnADeadHandleIsHarmless) {
  Scratch scratch;
  TweenHandle killed = scratch.Tween(tweens, 1.0f);
  killed.Kill();
  TweenHandle completed = scratch.Tween(tweens, 0.1f);
  Advance(0.2f);
  // The freed slot is taken by a new tween: the old handles must not reach it.
  TweenHandle successor = scratch.Tween(tweens, 5.0f);
  const Sequence deadSequence = tweens.CreateSequence();
  deadSequence.Kill();

  // Covers the ways to hold a dead handle: never assigned, killed, finished and auto-killed, and a
  // killed sequence seen as a plain tween.
  for (const TweenHandle& dead : {TweenHandle(), killed, completed, TweenHandle(deadSequence)}) {
    EXPECT_FALSE(dead.IsValid());
    EXPECT_FALSE(dead.IsActive());
    EXPECT_FALSE(dead.IsPlaying());
    EXPECT_FALSE(dead.IsComplete());
    EXPECT_EQ(dead.Elapsed(), 0.0f);
    EXPECT_EQ(dead.Duration(), 0.0f);
    dead.Play();
    dead.Pause();
    dead.Restart();
    dead.Complete();
    dead.Kill(true);
    dead.SetEase(Ease::Linear).SetLoops(3).SetAutoKill(false).SetPaused(true).SetDelay(1.0f);
    // These would betray a stale handle that reached successor: its next step would run FAIL, or
    // the false from SetTargetAlive would kill it. The Advance after the loop gives them the
    // chance.
    dead.OnComplete([] { FAIL(); }).OnUpdate([] { FAIL(); }).SetTargetAlive([] { return false; });
    dead.ChangeValues(1.0f, 2.0f);
  }
  deadSequence.Append(scratch.Tween(tweens, 1.0f)).AppendInterval(1.0f).AppendCallback([] { FAIL(); });

  EXPECT_TRUE(successor.IsPlaying());
  EXPECT_EQ(successor.Duration(), 5.0f);
  Advance(1.0f);
  EXPECT_TRUE(successor.IsPlaying());
}

TEST_F(TweenManagerTest, ATweenMayKillItselfFromItsSetterOrItsCallback) {
  for (const bool fromSetter : {true, false}) {
    SCOPED_TRACE(fromSetter ? "setter" : "OnUpdate");
    int steps = 0;
    bool completed = false;
    TweenHandle tween;
    const auto step = [&] {
      if (++steps == 3) tween.Kill();
    };
    // step reaches the tween through this variable, so it must be assigned before the first
    // Advance. The third step then kills it from within its own call, and neither a fourth step
    // nor OnComplete may follow.
    tween = tweens
                .To<float>([] { return 0.0f; },
                           [&](const float&) {
                             if (fromSetter) step();
                           },
                           1.0f, 1.0f)
                .OnUpdate([&] {
                  if (!fromSetter) step();
                })
                .OnComplete([&] { completed = true; });
    Advance(2.0f);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(tween.IsValid());
    EXPECT_FALSE(completed);
  }
}

TEST_F(TweenManagerTest, ACallbackMayKillATweenLaterInTheFrameAndCreateNewOnes) {
  Scratch first;
  Scratch victim;
  Scratch spawned;
  TweenHandle later;
  TweenHandle created;
  // This tween is older than later, so its callback runs before later has had its turn in the same
  // frame.
  first.Tween(tweens, 0.1f).OnComplete([&] {
    later.Kill();
    created = spawned.Tween(tweens, 1.0f).SetEase(Ease::Linear);
  });
  later = victim.Tween(tweens, 1.0f);

  Frame(0.1f);
  EXPECT_FALSE(later.IsValid());
  EXPECT_EQ(victim.value, 0.0f) << "killed before its turn in the frame";
  EXPECT_TRUE(created.IsPlaying());
  EXPECT_EQ(spawned.value, 0.0f) << "a tween made during Update starts with the next one";
  Frame(0.1f);
  EXPECT_NEAR(spawned.value, 0.1f, 1e-5f);
}

TEST_F(TweenManagerTest, CallbacksRunInCreationOrderWhateverTheSlots) {
  EventRecorder record;
  Scratch scratch;
  // Free two slots in reverse so that the next tweens reuse them out of order.
  TweenHandle a = scratch.Tween(tweens, 1.0f);
  TweenHandle b = scratch.Tween(tweens, 1.0f);
  b.Kill();
  a.Kill();
  // All three end in the same frame, so only the manager's stepping order decides the record. name
  // is captured by value because it changes with each pass.
  for (const char* name : {"one", "two", "three"}) {
    scratch.Tween(tweens, 0.5f).OnComplete([&record, name] { record(name); });
  }
  Advance(0.5f);
  EXPECT_EQ(record.events, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(TweenManagerTest, KillAllEmptiesTheManager) {
  Scratch scratch;
  bool completed = false;
  scratch.Tween(tweens, 1.0f).OnComplete([&] { completed = true; });
  tweens.CreateSequence().Append(scratch.Tween(tweens, 1.0f));
  // The lone tween, the sequence and the tween nested in it each count.
  EXPECT_EQ(tweens.LiveCount(), 3u);
  tweens.KillAll();
  EXPECT_EQ(tweens.LiveCount(), 0u);
  Advance(2.0f);
  // KillAll drops tweens without completing them.
  EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace engine::tween::testing
