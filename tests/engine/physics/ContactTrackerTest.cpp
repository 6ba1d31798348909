// The tracker orders a step's touches by pair whatever order they come in,
// merging a pair seen twice, and the order is the same whether the slots are
// few beside the touches (a crowd) or many (a leaf level).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/physics/ContactTracker.h"

namespace physics_test {
namespace {

using engine::physics::BodyId;
using engine::physics::ContactEvent;
using engine::physics::ContactTracker;
using engine::physics::Touch;
using Kind = ContactEvent::Kind;

Touch TouchOf(uint32_t a, uint32_t b, bool trigger = false, float separation = -0.01f) {
  Touch t;
  t.a = BodyId{a, 1};
  t.b = BodyId{b, 1};
  t.trigger = trigger;
  if (!trigger) {
    t.points[0].separation = separation;
    t.pointCount = 1;
  }
  return t;
}

std::vector<ContactEvent> Step(ContactTracker& tracker, const std::vector<Touch>& touches) {
  tracker.BeginStep();
  for (const Touch& t : touches) tracker.Add(t);
  std::vector<ContactEvent> events;
  tracker.Finish(events, [](uint32_t) { return 0u; });
  return events;
}

struct Seen {
  Kind kind;
  uint32_t a;
  uint32_t b;
  uint8_t points;
};

void ExpectEvents(const std::vector<ContactEvent>& events, const std::vector<Seen>& expected, uint32_t base) {
  ASSERT_EQ(events.size(), expected.size());
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, expected[i].kind);
    EXPECT_EQ(events[i].a.index, base + expected[i].a);
    EXPECT_EQ(events[i].b.index, base + expected[i].b);
    EXPECT_EQ(events[i].pointCount, expected[i].points);
  }
}

class ContactTrackerOrder : public ::testing::TestWithParam<uint32_t> {};

TEST_P(ContactTrackerOrder, SortsMergesAndDiffsPairsAddedInAnyOrder) {
  const uint32_t base = GetParam();
  ContactTracker tracker;
  const auto at = [&](uint32_t a, uint32_t b, bool trigger = false, float separation = -0.01f) {
    return TouchOf(base + a, base + b, trigger, separation);
  };
  // A pair touching twice (two manifolds) and a trigger on a pair that also
  // collides; a pair with the higher b first.
  const std::vector<ContactEvent> first = Step(tracker, {at(3, 9), at(1, 7, false, -0.02f), at(1, 2),
                                                         at(1, 7, false, -0.03f), at(1, 2, true), at(0, 5), at(3, 4)});
  ExpectEvents(first,
               {{Kind::TriggerEnter, 1, 2, 0},
                {Kind::CollisionEnter, 0, 5, 1},
                {Kind::CollisionEnter, 1, 2, 1},
                {Kind::CollisionEnter, 1, 7, 2},
                {Kind::CollisionEnter, 3, 4, 1},
                {Kind::CollisionEnter, 3, 9, 1}},
               base);
  // The merged pair keeps its points in the order they were seen.
  EXPECT_FLOAT_EQ(first[3].points[0].separation, -0.02f);
  EXPECT_FLOAT_EQ(first[3].points[1].separation, -0.03f);

  ExpectEvents(Step(tracker, {at(3, 9), at(2, 6), at(0, 5), at(1, 2, true)}),
               {{Kind::TriggerStay, 1, 2, 0},
                {Kind::CollisionEnter, 2, 6, 1},
                {Kind::CollisionStay, 0, 5, 1},
                {Kind::CollisionStay, 3, 9, 1},
                {Kind::CollisionExit, 1, 2, 0},
                {Kind::CollisionExit, 1, 7, 0},
                {Kind::CollisionExit, 3, 4, 0}},
               base);
}

// Slots few beside the touches, and far more than the touches.
INSTANTIATE_TEST_SUITE_P(Slots, ContactTrackerOrder, ::testing::Values(0u, 100000u));

}  // namespace
}  // namespace physics_test
