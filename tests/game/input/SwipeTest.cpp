/*
 * Feeds pointer strokes to the swipe components and checks what they publish and which flags they
 * set. SwipeDetector reports once per finished stroke, while SwipeManager and NewSwipeManager
 * report a tap on the press and further swipes during the drag. Send queues an event and ticks one
 * frame, and Stroke chains a press, a move and a release. The OnSwipe events and the direction
 * flags belong to the classes, so handlers are collected by publisher and removed in TearDown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/Input.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Screen.h"
#include "game/input/NewSwipeManager.h"
#include "game/input/RegisterInput.h"
#include "game/input/SwipeDetector.h"
#include "game/input/SwipeManager.h"

namespace game {
namespace {

using engine::ui::Input;
using engine::ui::PointerPhase;

class SwipeTest : public ::testing::Test {
 protected:
  // The input components are not registered here, since Add creates them by C++ type; the test
  // that reads a scene document registers them itself.
  void SetUp() override {
    engine::Time::ResetForNewRun();
    Input::Reset();
    engine::ui::Screen::SetSize(540, 960);
    engine::ui::InstallUi(engine);
    engine.ResetScene("swipes");
  }
  void TearDown() override {
    for (int id : detectorSubs) SwipeDetector::OnSwipe.Remove(id);
    for (int id : managerSubs) SwipeManager::OnSwipe.Remove(id);
    for (int id : twinSubs) NewSwipeManager::OnSwipe.Remove(id);
    Input::Reset();
  }

  // The object goes into the active scene, so this must come after any ResetScene in a test.
  template <class T>
  T& Add() {
    return *engine.ActiveScene().CreateObject("Swipes").AddComponent<T>();
  }

  void Frame() { engine.Tick(1.0f / 60); }
  void Send(PointerPhase phase, glm::vec2 p) {
    Input::QueuePointer({0, phase, p});
    Frame();
  }
  // The release repeats the position of the move, so the stroke ends exactly at "to".
  void Stroke(glm::vec2 from, glm::vec2 to) {
    Send(PointerPhase::Down, from);
    Send(PointerPhase::Move, to);
    Send(PointerPhase::Up, to);
  }

  engine::Engine engine;
  std::vector<int> detectorSubs, managerSubs, twinSubs;
};

TEST_F(SwipeTest, ADetectorPublishesEachFinishedStrokeOnceWithItsDirection) {
  struct Case {
    const char* name;
    bool diagonal;
    glm::vec2 from, to;
    SwipeDirection expected;
  };
  // The minimum is 20 pixels and must be exceeded: (20, 20) gives None, which is still published.
  // Without diagonals the longer axis wins, so (100, 10) is Right, and a tie of (50, 50) goes to
  // the horizontal. With diagonals an axis counts when it passes the minimum by itself, so (5, 60)
  // is Up and (50, 60) is RightUp.
  const Case cases[] = {
      {"mostly right", false, {100, 100}, {200, 110}, SwipeDirection::Right},
      {"mostly up", false, {100, 100}, {110, 200}, SwipeDirection::Up},
      {"too short on both axes", false, {100, 100}, {115, 112}, SwipeDirection::None},
      {"mostly left", false, {200, 100}, {100, 90}, SwipeDirection::Left},
      {"mostly down", false, {100, 200}, {90, 100}, SwipeDirection::Down},
      {"equal travel counts as horizontal", false, {100, 100}, {150, 150}, SwipeDirection::Right},
      {"exactly the minimum does not count", false, {100, 100}, {120, 120}, SwipeDirection::None},
      {"diagonal right and up", true, {100, 100}, {150, 160}, SwipeDirection::RightUp},
      {"diagonal left and down", true, {150, 160}, {100, 100}, SwipeDirection::LeftDown},
      {"diagonal with only vertical travel", true, {100, 100}, {105, 160}, SwipeDirection::Up},
      {"diagonal with only horizontal travel", true, {100, 100}, {40, 105}, SwipeDirection::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.ResetScene(c.name);
    SwipeDetector& detector = Add<SwipeDetector>();
    detector.supportDiagonalDetection = c.diagonal;
    std::vector<SwipeData> seen;
    detectorSubs.push_back(SwipeDetector::OnSwipe.Add([&](SwipeData d) { seen.push_back(d); }));
    Stroke(c.from, c.to);
    // One more frame after the release, so a stroke published twice would show as a second entry.
    Frame();
    // The handler refers to this iteration's "seen", so it has to go before the next case
    // publishes.
    SwipeDetector::OnSwipe.Remove(detectorSubs.back());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Direction, c.expected);
    EXPECT_EQ(seen[0].StartPosition, c.from);
    EXPECT_EQ(seen[0].EndPosition, c.to);
    EXPECT_EQ(seen[0].dir, glm::vec2(0));
  }
}

struct Published {
  glm::vec3 direction;
  float distance;
  bool tap;
};

TEST_F(SwipeTest, AManagerPublishesATapThenOneSwipePer25PixelsOfDrag) {
  SwipeManager& manager = Add<SwipeManager>();
  std::vector<Published> seen;
  managerSubs.push_back(SwipeManager::OnSwipe.Add([&](SwipeManager::SwipeAction a) {
    seen.push_back({a.dragVectorDirection, a.distance, a.tap});
  }));

  Send(PointerPhase::Down, {300, 400});
  ASSERT_EQ(seen.size(), 1u) << "one tap in the press frame";
  EXPECT_TRUE(seen[0].tap);
  EXPECT_TRUE(SwipeManager::tap);
  EXPECT_TRUE(manager.IsDragging());
  Frame();
  EXPECT_FALSE(SwipeManager::tap) << "flags last one frame";
  EXPECT_EQ(seen.size(), 1u) << "a still finger publishes nothing";

  // From 300 to 270 is 30 pixels, over the 25 needed, and the direction is the drag scaled to
  // length one.
  Send(PointerPhase::Move, {270, 400});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_FALSE(seen[1].tap);
  EXPECT_FLOAT_EQ(seen[1].distance, 30);
  EXPECT_EQ(seen[1].direction, glm::vec3(-1, 0, 0));
  EXPECT_TRUE(SwipeManager::SwipeLeft());
  EXPECT_FALSE(SwipeManager::SwipeRight() || SwipeManager::SwipeUp() || SwipeManager::SwipeDown());
  EXPECT_EQ(manager.startTouch, glm::vec2(270, 400)) << "re-anchored at the finger";

  // The anchor is now 270, so moving to 250 covers 20 pixels. Measured from the press it would be
  // 50 and would wrongly count as a swipe.
  Send(PointerPhase::Move, {250, 400});
  EXPECT_EQ(seen.size(), 2u) << "20 pixels from the new anchor is not a swipe";
  EXPECT_FALSE(SwipeManager::SwipeLeft());

  // The anchor stayed at (270, 400), so the drag is (-20, 30) with length sqrt(400 + 900), about
  // 36.06. The vertical part is the larger one, which makes it a swipe up.
  Send(PointerPhase::Move, {250, 430});
  ASSERT_EQ(seen.size(), 3u) << "36 pixels from the anchor";
  EXPECT_NEAR(seen[2].direction.x, -20 / 36.0555f, 1e-5f);
  EXPECT_NEAR(seen[2].direction.z, 30 / 36.0555f, 1e-5f) << "screen up lies on world z";
  EXPECT_EQ(seen[2].direction.y, 0);
  EXPECT_TRUE(SwipeManager::SwipeUp());

  Send(PointerPhase::Up, {250, 430});
  EXPECT_FALSE(manager.IsDragging());
  EXPECT_EQ(manager.startTouch, glm::vec2(0));
  Send(PointerPhase::Move, {100, 100});
  EXPECT_EQ(seen.size(), 3u) << "a hovering mouse publishes nothing";
}

TEST_F(SwipeTest, TheTwinsKeepTheirOwnFlagsAndNotifications) {
  Add<SwipeManager>();
  int managerCalls = 0, twinCalls = 0;
  managerSubs.push_back(SwipeManager::OnSwipe.Add([&](SwipeManager::SwipeAction) { ++managerCalls; }));
  twinSubs.push_back(NewSwipeManager::OnSwipe.Add([&](NewSwipeManager::SwipeAction) { ++twinCalls; }));
  Send(PointerPhase::Down, {300, 400});
  Send(PointerPhase::Move, {300, 300});
  // One tap from the press and one swipe from the 100 pixel drag.
  EXPECT_EQ(managerCalls, 2);
  EXPECT_EQ(twinCalls, 0);
  EXPECT_TRUE(SwipeManager::swipeDown);
  EXPECT_FALSE(NewSwipeManager::swipeDown);

  engine.ResetScene("twin");
  Add<NewSwipeManager>();
  // Ends the press left over from the first half, so the next Down starts a new one. It adds
  // nothing to twinCalls, which ends at one tap plus one swipe.
  Send(PointerPhase::Up, {300, 300});
  Send(PointerPhase::Down, {300, 400});
  Send(PointerPhase::Move, {340, 400});
  EXPECT_EQ(twinCalls, 2);
  EXPECT_TRUE(NewSwipeManager::swipeRight);
  // The SwipeManager went with the old scene, so its count stays where it was although its handler
  // is still subscribed.
  EXPECT_EQ(managerCalls, 2);
}

TEST_F(SwipeTest, SceneDocumentsNameTheSwipeTypes) {
  RegisterInputComponents();
  engine::Json doc = engine::Json::parse(R"([{"name": "Input", "components": [
      {"type": "SwipeDetector", "minimumHorizontalSwipeDistance": 50, "supportDiagonalDetection": true},
      {"type": "SwipeManager"}, {"type": "NewSwipeManager"}]}])");
  engine::LoadContext ctx("swipe scene", engine::Assets::Get());
  std::vector<engine::GameObject*> roots = engine::ReadObjects(doc, engine.ActiveScene(), ctx);
  ctx.RunDeferred();
  ASSERT_FALSE(ctx.Failed()) << ctx.Errors()[0];
  SwipeDetector* detector = roots.at(0)->GetComponent<SwipeDetector>();
  ASSERT_NE(detector, nullptr);
  EXPECT_EQ(detector->minimumHorizontalSwipeDistance, 50);
  // Not named in the document, so it keeps its default of 20.
  EXPECT_EQ(detector->minimumVerticalSwipeDistance, 20);
  EXPECT_TRUE(detector->supportDiagonalDetection);
  EXPECT_NE(roots[0]->GetComponent<SwipeManager>(), nullptr);
  EXPECT_NE(roots[0]->GetComponent<NewSwipeManager>(), nullptr);
}

}  // namespace
}  // namespace game
