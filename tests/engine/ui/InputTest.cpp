/*
 * Checks input as game code polls it: touches with their phases, and the mouse that the primary
 * finger drives. Queued pointer events show up once a frame has taken them in, so Down, MoveTo and
 * Up each run one, and a bare Frame() lets a phase move on. Input and Screen are static calls that
 * answer for the current engine context.
 */
#include "engine/ui/Input.h"

#include "engine/core/EngineContext.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine::ui {
namespace {

using InputTest = UiFixture;

TEST_F(InputTest, ATouchGoesThroughItsPhasesAndThePrimaryDrivesTheMouse) {
  Down({100, 200});
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));

  MoveTo({130, 180});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -20));
  EXPECT_EQ(Input::MousePosition(), glm::vec2(130, 180));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));

  // The touch stays listed for the frame of its release, and the mouse then reads as up and no
  // longer held.
  Up({140, 180});
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));

  Frame();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, ASecondFingerIsATouchButNotTheMouse) {
  Down({100, 100}, 7);
  // The second finger has the lower id, so index 1 below shows that touches are listed by arrival,
  // not by id.
  Down({500, 500}, 3);
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the mouse went down with the first finger";

  MoveTo({520, 500}, 3);
  EXPECT_EQ(Input::MousePosition(), glm::vec2(100, 100));
  Up({110, 100}, 7);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  MoveTo({540, 500}, 3);
  EXPECT_FALSE(Input::GetMouseButton(0)) << "a finger already down does not take over the mouse";
  EXPECT_EQ(Input::MousePosition(), glm::vec2(110, 100));
}

TEST_F(InputTest, APressAndReleaseWithinOneFrameArePolledOverTwoFrames) {
  // Queued directly, since Down and Up would run a frame each. The first frame stops before the
  // release, so that a poll can see the press.
  Input::QueuePointer({0, PointerPhase::Down, {10, 10}});
  Input::QueuePointer({0, PointerPhase::Up, {12, 10}});
  Input::QueuePointer({1, PointerPhase::Down, {50, 50}});
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  Frame();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began) << "queued after the release, so it waited with it";
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, AnotherEngineContextHasItsOwnTouchesAndScreen) {
  Down({100, 200});
  {
    // Current until the closing brace; after it the fixture's context answers again.
    ScopedEngineContext other;
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Screen::Size(), glm::vec2(540, 960)) << "a fresh context's screen";
    Input::QueuePointer({5, PointerPhase::Down, {1, 1}});
  }
  Frame();
  ASSERT_EQ(Input::TouchCount(), 1) << "the other context's queued finger stayed there";
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 200));
  EXPECT_EQ(Screen::Width(), 1080);
}

}  // namespace
}  // namespace engine::ui
