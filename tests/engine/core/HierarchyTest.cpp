#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// An area of numbered leaves, as a spawner lays them out.
class HierarchyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::ResetForNewRun();
    engine.ResetScene("hierarchy");
    // The scene owns the area, so this pointer is good only until the test destroys the object or
    // resets the scene.
    area = &scene().CreateObject("Area");
  }
  Scene& scene() { return engine.ActiveScene(); }

  std::vector<GameObject*> Leaves(int count) {
    std::vector<GameObject*> out;
    // The name is the index, so leaves[3] is called "3" and a list of names shows which leaves
    // remain and in what order.
    for (int i = 0; i < count; ++i) out.push_back(&scene().CreateObject(std::to_string(i), &area->transform()));
    return out;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const Transform* t : area->transform().Children()) out.push_back(t->gameObject().Name());
    return out;
  }

  // Leaves in pairs, one placed on the area alone and one in a row through
  // the area's placer, both coming from `from(i)` (null: the root) to
  // `spot(i)` turned `turn(i)`; returns the pairs, the one placed alone first.
  template <class Spot, class Turn, class From>
  std::vector<std::pair<GameObject*, GameObject*>> PlaceAloneAndInARow(int count, const glm::vec3& scale, Spot spot,
                                                                       Turn turn, From from) {
    const Transform::ChildPlacer placer(area->transform());
    std::vector<Transform::ChildPlacer::Placement> row;
    std::vector<std::pair<GameObject*, GameObject*>> pairs;
    for (int i = 0; i < count; ++i) {
      GameObject& alone = scene().CreateObject("alone", from(i));
      GameObject& inRow = scene().CreateObject("inRow", from(i));
      for (GameObject* o : {&alone, &inRow}) o->transform().SetLocalScale(scale);
      alone.transform().SetPositionAndRotation(spot(i), turn(i));
      alone.transform().SetParent(&area->transform(), true);
      row.push_back({&inRow.transform(), spot(i), turn(i)});
      pairs.emplace_back(&alone, &inRow);
    }
    placer.PlaceAll(row);
    return pairs;
  }

  Engine engine;
  GameObject* area = nullptr;
};

TEST_F(HierarchyTest, ChildrenKeepTheirOrderAsLeavesLeaveAndJoin) {
  std::vector<GameObject*> leaves = Leaves(6);
  // Leaving closes the gap without reordering: of 0 to 5, taking out 1 and 4 leaves 0, 2, 3, 5, so
  // Child(2) is now "3".
  leaves[1]->transform().SetParent(nullptr);
  leaves[4]->transform().SetParent(nullptr);
  EXPECT_EQ(area->transform().ChildCount(), 4u);
  EXPECT_EQ(area->transform().Child(2)->gameObject().Name(), "3");
  EXPECT_EQ(Names(), (std::vector<std::string>{"0", "2", "3", "5"}));
  // A leaf that comes back joins at the end; its former place between 0 and 2 is not kept for it.
  leaves[1]->transform().SetParent(&area->transform());
  EXPECT_EQ(Names(), (std::vector<std::string>{"0", "2", "3", "5", "1"}));
  EXPECT_EQ(area->transform().Find("5"), &leaves[5]->transform());
  EXPECT_EQ(area->transform().Find("4"), nullptr) << "a leaf that left is not found under the area";
}

// Enough removals to compact the list several times, in a scattered order,
// with walks of the hierarchy between them: every walk sees exactly the
// leaves still there, in order.
TEST_F(HierarchyTest, ThousandsOfScatteredRemovalsLeaveAConsistentList) {
  constexpr int kCount = 1000;
  std::vector<GameObject*> leaves = Leaves(kCount);
  std::vector<bool> present(kCount, true);
  for (int k = 0; k < kCount; ++k) {
    // 7919 shares no factor with 1000, so the 1000 steps hit each index exactly once while jumping
    // about: 0, 919, 838 and so on. The largest product, 999 * 7919, still fits an int.
    int i = (k * 7919) % kCount;
    if (k % 3 == 0) {
      leaves[static_cast<size_t>(i)]->SetActive(false);  // walks the children of the leaf only
    }
    leaves[static_cast<size_t>(i)]->transform().SetParent(nullptr);
    present[static_cast<size_t>(i)] = false;
    // Comparing the whole list costs a pass over all the leaves, so it is done at every 97th step
    // only, starting with the first removal.
    if (k % 97 == 0) {
      std::vector<std::string> expected;
      for (int j = 0; j < kCount; ++j)
        if (present[static_cast<size_t>(j)]) expected.push_back(std::to_string(j));
      ASSERT_EQ(Names(), expected) << "after " << k + 1 << " removals";
    }
  }
  EXPECT_EQ(area->transform().ChildCount(), 0u);
  // With the list emptied by removals, moving the area and switching it off and on must cope with
  // having no children left to visit.
  area->transform().SetLocalPosition({1, 0, 0});  // walks the remaining (no) children
  area->SetActive(false);
  area->SetActive(true);
}

TEST_F(HierarchyTest, ALeafThatLeftNoLongerFollowsOrWakesWithTheArea) {
  std::vector<GameObject*> leaves = Leaves(3);
  leaves[1]->transform().SetParent(nullptr);
  // Leaf 1 is already a root here, so switching the area off reaches leaves 0 and 2 but not it.
  area->SetActive(false);
  EXPECT_TRUE(leaves[1]->ActiveInHierarchy());
  EXPECT_FALSE(leaves[0]->ActiveInHierarchy());
  // The leaves sit at local zero, so one still attached lands on the area's position, even while
  // inactive, and the detached one stays at the origin.
  area->transform().SetPosition({5, 0, 0});
  EXPECT_EQ(leaves[1]->transform().Position(), glm::vec3(0));
  EXPECT_EQ(leaves[2]->transform().Position(), glm::vec3(5, 0, 0));
  area->SetActive(true);
  EXPECT_TRUE(leaves[2]->ActiveInHierarchy());
}

TEST_F(HierarchyTest, DestroyingAnAreaWithHolesDestroysExactlyItsLeaves) {
  std::vector<GameObject*> leaves = Leaves(200);
  // The even leaves become roots, leaving 100 odd ones. Destroying the area then removes those and
  // the area itself, 101 objects.
  for (size_t i = 0; i < 200; i += 2) leaves[i]->transform().SetParent(nullptr);
  const size_t before = scene().ObjectCount();
  scene().DestroyImmediate(*area);
  EXPECT_EQ(scene().ObjectCount(), before - 101);
  EXPECT_EQ(leaves[0]->transform().Parent(), nullptr);
  EXPECT_FALSE(leaves[0]->IsDestroyed());
}

// A position read before anything built the world matrix is the matrix's own
// translation, to the bit, under any parent pose.
TEST_F(HierarchyTest, APositionReadFirstIsTheWorldMatrixTranslation) {
  struct Case {
    glm::vec3 position;
    glm::vec3 eulerDegrees;
    glm::vec3 scale;
  };
  const Case parents[] = {{{0, 1.33f, 10.5f}, {0, 0, 0}, {1, 1, 1}},
                          {{-3.7f, 0.2f, 41.9f}, {10, 35, -20}, {1, 1, 1}},
                          {{5.1f, -2, 0.3f}, {-80, 170, 45}, {0.26f, 2.5f, 1.3f}}};
  for (const Case& p : parents) {
    area->transform().SetLocalPose(p.position, math::EulerDegrees(p.eulerDegrees), p.scale);
    GameObject& leaf = scene().CreateObject("leaf", &area->transform());
    leaf.transform().SetLocalPose({0.37f, -1.9f, 12.25f}, math::EulerDegrees(13, 250, -7), glm::vec3(0.26f));
    // Position() has to be called before LocalToWorld(): the matrix read builds what the first
    // read must manage without. The comparison is exact, not near, so both ways must round alike.
    const glm::vec3 first = leaf.transform().Position();
    const glm::vec3 fromMatrix(leaf.transform().LocalToWorld()[3]);
    EXPECT_EQ(first.x, fromMatrix.x);
    EXPECT_EQ(first.y, fromMatrix.y);
    EXPECT_EQ(first.z, fromMatrix.z);
  }
}

// Placing an object works its world pose out at once; it must be what the
// pose read later would have been, and a parent that moves afterwards must
// not leave it stale.
TEST_F(HierarchyTest, APlacedPoseIsTheDerivedPoseAndFollowsItsParent) {
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  area->transform().SetLocalPose({-3.7f, 0.2f, 41.9f}, math::EulerDegrees(10, 35, -20), glm::vec3(1.5f));
  GameObject& placed = scene().CreateObject("placed", &area->transform());
  placed.transform().SetPositionAndRotation({0.37f, 1.38f, 12.25f}, math::EulerDegrees(13, 250, -7));
  GameObject& derived = scene().CreateObject("derived", &area->transform());
  derived.transform().SetLocalPose(placed.transform().LocalPosition(), placed.transform().LocalRotation(),
                                   placed.transform().LocalScale());
  EXPECT_TRUE(same(placed.transform().Position(), derived.transform().Position()));
  EXPECT_TRUE(same(placed.transform().Rotation(), derived.transform().Rotation()));

  area->transform().SetLocalPose({4, 0, -2}, math::EulerDegrees(0, 90, 0), glm::vec3(1));
  const glm::vec3 moved = area->transform().TransformPoint(placed.transform().LocalPosition());
  EXPECT_NEAR(glm::distance(placed.transform().Position(), moved), 0.0f, 1e-4f);
  const glm::quat turned = area->transform().Rotation() * placed.transform().LocalRotation();
  EXPECT_NEAR(std::abs(glm::dot(placed.transform().Rotation(), turned)), 1.0f, 1e-5f);
}

// A parent's inverse rotation is remembered for the children placed under
// it; turning the parent (or its own parent) must not leave a stale one.
TEST_F(HierarchyTest, ChildrenPlacedAfterTheAreaTurnsTakeTheNewTurn) {
  GameObject& yard = scene().CreateObject("Yard");
  area->transform().SetParent(&yard.transform(), false);
  GameObject& leaf = scene().CreateObject("leaf", &area->transform());
  const glm::quat wanted = math::EulerDegrees(0, 90, 0);
  // Setting a world rotation under the area needs the inverse of the area's rotation, so this call
  // gives it the chance to be remembered before the turns below.
  leaf.transform().SetRotation(wanted);
  for (glm::vec3 turn : {glm::vec3(0, 30, 0), glm::vec3(20, 0, 0)}) {
    // The first turn has x = 0 and goes to the area itself; the second has x = 20 and goes to the
    // yard, so the area's world rotation changes without a call on the area.
    if (turn.x != 0)
      yard.transform().SetLocalRotation(math::EulerDegrees(turn));
    else
      area->transform().SetLocalRotation(math::EulerDegrees(turn));
    leaf.transform().SetPositionAndRotation({1, 2, 3}, wanted);
    const glm::quat got = leaf.transform().Rotation();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1; its
    // absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(got, wanted)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(leaf.transform().Position(), glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
  }
}

// A layout places its leaves a row at a time through one placer per area;
// every leaf must get the local and world pose that placing it on its own
// would give, to the bit, or seeded layouts would not replay. The area sits
// turned and scaled under a yard that is turned too. The row mixes leaves
// already on the area, leaves from the pool at the root and leaves of
// another area, and is long enough for every way the placer works it out.
TEST_F(HierarchyTest, LeavesPlacedInARowGetThePosesOfLeavesPlacedAlone) {
  auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  GameObject& yard = scene().CreateObject("Yard");
  yard.transform().SetLocalPose({7.5f, -1.25f, 3}, math::EulerDegrees(-4, 17, 9), glm::vec3(0.8f));
  area->transform().SetParent(&yard.transform(), false);
  area->transform().SetLocalPose({-3.7f, 0.2f, 41.9f}, math::EulerDegrees(10, 35, -20), glm::vec3(1.5f, 1, 2));
  const auto pairs = PlaceAloneAndInARow(
      150, {0.5f, 2, 1.25f},
      [](int i) {
        return glm::vec3{-8.0f + 0.37f * static_cast<float>(i % 50), 1.38f, 12.25f - 0.61f * static_cast<float>(i)};
      },
      [](int i) {
        return math::EulerDegrees(-20.0f + 0.27f * static_cast<float>(i), i * 7 % 360,
                                  19.5f - 0.26f * static_cast<float>(i));
      },
      [&](int i) { return i % 3 == 0   ? &area->transform()
                          : i % 3 == 1 ? nullptr
                                       : &yard.transform(); });
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Transform &alone = pairs[i].first->transform(), &inRow = pairs[i].second->transform();
    ASSERT_EQ(inRow.Parent(), &area->transform()) << i;
    ASSERT_TRUE(same(alone.LocalPosition(), inRow.LocalPosition())) << i;
    ASSERT_TRUE(same(alone.LocalRotation(), inRow.LocalRotation())) << i;
    ASSERT_TRUE(same(alone.LocalScale(), inRow.LocalScale())) << i;
    ASSERT_TRUE(same(alone.Position(), inRow.Position())) << i;
    ASSERT_TRUE(same(alone.Rotation(), inRow.Rotation())) << i;
    ASSERT_TRUE(same(alone.LocalToWorld(), inRow.LocalToWorld())) << i;
  }
  EXPECT_EQ(scene().RootsForIteration().size(), 1u);  // the yard alone
}

// A level's areas only sit moved from the origin, and their placer leaves
// out the products with the area's ones and zeros: the poses must still be
// those of leaves placed alone, for leaves on the area and from the pool.
TEST_F(HierarchyTest, LeavesPlacedInARowOnAMovedAreaGetThePosesOfLeavesPlacedAlone) {
  area->transform().SetLocalPosition({0, 1.33f, 37.325f});
  const auto pairs = PlaceAloneAndInARow(
      70, glm::vec3(0.26f),
      [](int i) {
        return glm::vec3{-5.1f + 0.38f * static_cast<float>(i % 27), 1.38f, 30.0f + 0.38f * static_cast<float>(i / 27)};
      },
      [](int i) { return math::EulerDegrees(-20.0f + 0.57f * static_cast<float>(i), i * 13 % 360, 20.0f - 0.6f * i); },
      [&](int i) { return i % 2 == 0 ? &area->transform() : nullptr; });
  for (size_t i = 0; i < pairs.size(); ++i) {
    const Transform &alone = pairs[i].first->transform(), &inRow = pairs[i].second->transform();
    EXPECT_EQ(alone.LocalPosition(), inRow.LocalPosition()) << i;
    EXPECT_EQ(alone.LocalRotation(), inRow.LocalRotation()) << i;
    EXPECT_EQ(alone.LocalScale(), inRow.LocalScale()) << i;
    EXPECT_EQ(alone.Position(), inRow.Position()) << i;
    EXPECT_EQ(alone.Rotation(), inRow.Rotation()) << i;
  }
}

// Inside a pose batch the roots are compacted once, as it closes; objects
// that leave and rejoin the root afterwards must still find their places.
TEST_F(HierarchyTest, RootsLeftInABatchStayConsistent) {
  std::vector<GameObject*> pooled;
  for (int i = 0; i < 300; ++i) pooled.push_back(&scene().CreateObject("pooled" + std::to_string(i)));
  {
    Scene::PoseBatch batch(scene());
    for (int i = 0; i < 250; ++i) pooled[i]->transform().SetParent(&area->transform(), true);
  }
  EXPECT_EQ(scene().RootsForIteration().size(), 51u);  // the area and 50 left in the pool
  for (int i = 0; i < 10; ++i) pooled[i]->transform().SetParent(nullptr, true);
  for (int i = 290; i < 300; ++i) pooled[i]->transform().SetParent(&area->transform(), true);
  const std::vector<GameObject*>& roots = scene().RootsForIteration();
  ASSERT_EQ(roots.size(), 51u);
  EXPECT_EQ(roots[0], area);
  EXPECT_EQ(roots[1], pooled[250]);
  EXPECT_EQ(roots.back(), pooled[9]);
}

}  // namespace
}  // namespace engine
