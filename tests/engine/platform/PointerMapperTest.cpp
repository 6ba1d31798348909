/*
 * Drives a PointerMapper by hand with finger events and checks the pointer events it gives back. A
 * finger is known by its device id and finger id together, and holds one small pointer id for as
 * long as it is down. Positions go in as fractions of the window from its top left and come out as
 * pixels from the bottom left.
 */
#include <gtest/gtest.h>

#include "engine/platform/PointerMapper.h"

namespace engine::platform {
namespace {

const glm::ivec2 kDrawable{540, 960};

TEST(PointerMapperTest, NormalisedWindowPointsBecomeScreenPixelsFromTheBottomLeft) {
  struct Case {
    glm::vec2 normalized;
    glm::vec2 screen;
  };
  // The y axis is flipped against the height: (0.5, 0.25) gives 0.5 * 540 = 270 and (1 - 0.25) *
  // 960 = 720. The last point lies outside the window and is not clamped: 1.1 * 540 = 594 and 1.1
  // * 960 = 1056.
  for (const Case& c : {Case{{0, 0}, {0, 960}}, Case{{1, 1}, {540, 0}}, Case{{0.5f, 0.25f}, {270, 720}},
                        Case{{1.1f, -0.1f}, {594, 1056}}}) {
    glm::vec2 p = PointerMapper::ToScreen(c.normalized, kDrawable);
    EXPECT_FLOAT_EQ(p.x, c.screen.x) << c.normalized.x << "," << c.normalized.y;
    EXPECT_FLOAT_EQ(p.y, c.screen.y) << c.normalized.x << "," << c.normalized.y;
  }
}

TEST(PointerMapperTest, EachFingerGetsTheLowestFreePointerId) {
  PointerMapper m;
  auto first = m.Down({7, 100, {0.1f, 0.1f}}, kDrawable);
  auto second = m.Down({7, 205, {0.9f, 0.9f}}, kDrawable);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->id, 0);
  EXPECT_EQ(second->id, 1);

  auto up = m.Up({7, 100, {0.2f, 0.1f}}, kDrawable);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->id, 0);
  EXPECT_EQ(up->phase, ui::PointerPhase::Up);
  auto third = m.Down({7, 311, {0.5f, 0.5f}}, kDrawable);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->id, 0) << "a freed id is used again, so one finger is always pointer 0";

  auto move = m.Move({7, 205, {0.8f, 0.9f}}, kDrawable);
  ASSERT_TRUE(move);
  EXPECT_EQ(move->id, 1);
  EXPECT_EQ(move->phase, ui::PointerPhase::Move);
}

TEST(PointerMapperTest, EventsOfUnknownFingersAndRepeatsAreDropped) {
  PointerMapper m;
  EXPECT_FALSE(m.Move({1, 1, {0.5f, 0.5f}}, kDrawable));
  EXPECT_FALSE(m.Up({1, 1, {0.5f, 0.5f}}, kDrawable));
  ASSERT_TRUE(m.Down({1, 1, {0.5f, 0.5f}}, kDrawable));
  EXPECT_FALSE(m.Down({1, 1, {0.5f, 0.5f}}, kDrawable)) << "a second down of the same finger";
  EXPECT_FALSE(m.Move({1, 1, {0.5f, 0.5f}}, kDrawable)) << "a move that does not move";
  // The same finger id on another device is another finger.
  auto other = m.Down({2, 1, {0.5f, 0.5f}}, kDrawable);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->id, 1);
}

TEST(PointerMapperTest, GoingToTheBackgroundCancelsEveryFingerDown) {
  PointerMapper m;
  m.Down({1, 1, {0.25f, 0.5f}}, kDrawable);
  m.Down({1, 2, {0.75f, 0.5f}}, kDrawable);
  auto cancels = m.CancelAll();
  ASSERT_EQ(cancels.size(), 2u);
  for (const auto& e : cancels) EXPECT_EQ(e.phase, ui::PointerPhase::Cancel);
  // CancelAll is given no position, so the mapper must have kept the finger's last one: 0.25 * 540
  // = 135.
  EXPECT_FLOAT_EQ(cancels[0].screenPosition.x, 135);
  EXPECT_EQ(m.FingersDown(), 0u);
  EXPECT_FALSE(m.Up({1, 1, {0.25f, 0.5f}}, kDrawable));
}

}  // namespace
}  // namespace engine::platform
