/*
 * Lays leaves over small square areas and checks their places, colours, count and reuse. The
 * fixture sets up a pool of leaves, and each area is a spawner with its own picture that lays on
 * request, taking leaves from the pool or from a queue made over the pool's list. Laid leaves
 * become children of the area, which is where the tests find them again, in the order they were
 * laid. Tests that share one queue between spawners depend on the order of the spawn calls. The
 * last two tests cover building objects from a picture's pixels and the bounded random numbers.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/MathUtil.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "game/leaves/LeavesSpawner.h"
#include "game/leaves/ObjectPooler.h"
#include "game/leaves/ReadImage.h"
#include "game/leaves/SpawnAreaBoundaries.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

// Pixels run along each row, bottom row first, and the callers pass exactly w * h of them.
std::shared_ptr<const engine::Image> Picture(int w, int h, std::vector<engine::Color> pixels) {
  return std::make_shared<const engine::Image>("test", w, h, std::move(pixels));
}

// An area of size x size units centred on the origin, with a pool of leaves.
class LeavesSpawnerTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    engine->ResetScene("spawner");
    pool = scene().CreateObject("Pool").AddComponent<ObjectPooler>();
    // The pool starts with no leaves, so tests that need a filled list must ask for leaves first.
    pool->itemsToPool = {{engine::Assets::Get().LoadTemplate("Leaf"), 0, true, false}};
    Frames(1);
  }
  // The object is built detached and attached last, so that its mesh, picture and settings are in
  // place before the scene takes it in.
  LeavesSpawner& Area(float size, glm::vec3 centre = glm::vec3(0)) {
    engine::GameObject& o = scene().CreateDetached("Area");
    o.transform().SetLocalPosition(centre);
    auto* filter = o.AddComponent<engine::render::MeshFilter>();
    filter->mesh =
        engine::Mesh::BuiltIn("Plane" + engine::math::FormatFloat(size) + "x" + engine::math::FormatFloat(size));
    o.AddComponent<SpawnAreaBoundaries>();
    auto* s = o.AddComponent<LeavesSpawner>();
    // Far more than the 1156 spots of the largest area used here, so the grid ends the laying
    // unless a test lowers the amount.
    s->amount = 100000;
    s->leafTagToSpawn = "Leaf";
    s->distanceBetweenLeaves = 0.3f;
    s->chanceToNotSpawnLeaf = 100000000;  // practically never an empty spot
    s->image = Picture(1, 1, {{0, 1, 0, 1}});
    scene().Attach(o);
    return *s;
  }
  // Inactive children are left out. Child order is kept, and tests rely on it when they take the
  // front or back as the first or last leaf laid.
  std::vector<engine::GameObject*> Leaves(LeavesSpawner& s) {
    std::vector<engine::GameObject*> out;
    for (auto* c : s.transform().Children())
      if (c->gameObject().ActiveInHierarchy()) out.push_back(&c->gameObject());
    return out;
  }
  ObjectPooler* pool = nullptr;
};

TEST_F(LeavesSpawnerTest, GridRunsAlongXFromTheBottomLeftCornerAndIncludesTheEdges) {
  LeavesSpawner& s = Area(10);
  s.SpawnColored();
  auto leaves = Leaves(s);
  // Ten units at a spacing of 0.3 hold 33 whole steps, so 34 spots a row counting the starting
  // edge. The last spot is 33 * 0.3 = 9.9 from the first.
  ASSERT_EQ(leaves.size(), 34u * 34u);
  glm::vec3 first = leaves.front()->transform().Position(), last = leaves.back()->transform().Position();
  EXPECT_NEAR(first.x, -5, 1e-4);
  EXPECT_NEAR(first.z, -5, 1e-4);
  EXPECT_NEAR(first.y, 1.38f, 1e-5);
  EXPECT_NEAR(last.x - first.x, 9.9f, 1e-3);
  EXPECT_NEAR(last.z - first.z, 9.9f, 1e-3);
  EXPECT_TRUE(leaves.front()->IsStatic());
  EXPECT_EQ(leaves.front()->Layer(), engine::ProjectSettings::NameToLayer("Leaf"));
  EXPECT_EQ(log.StartingWith("timeResult=").size(), 1u);
}

TEST_F(LeavesSpawnerTest, AmountCapsTheSpotsVisitedPartWayThroughARow) {
  LeavesSpawner& s = Area(10);
  s.amount = 40;
  s.SpawnColored();
  auto leaves = Leaves(s);
  ASSERT_EQ(leaves.size(), 40u);
  // A row has 34 spots, so 40 leaves fill the first row and six spots of the second. The last one
  // is therefore one step up in z and five steps along x.
  EXPECT_NEAR(leaves.back()->transform().Position().z, -5 + 0.3f, 1e-4);
  EXPECT_NEAR(leaves.back()->transform().Position().x, -5 + 5 * 0.3f, 1e-3);
}

TEST_F(LeavesSpawnerTest, PixelsStretchOverTheAreaAndColoursShareNameAndBlock) {
  LeavesSpawner& s = Area(10);
  // Bottom row first: red, green; top row: blue, orange with a half channel.
  s.image = Picture(2, 2, {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0.5f, 0, 1}});
  s.SpawnColored();
  // Collects the distinct property blocks seen under each colour name; a set of one means that all
  // leaves of that colour share a block.
  std::map<std::string, std::set<const engine::render::MaterialPropertyBlock*>> blocks;
  for (auto* leaf : Leaves(s)) {
    glm::vec3 p = leaf->transform().Position();
    // Each pixel covers a quarter of the area, so the signs of x and z pick the colour. No spot
    // falls on the border: the nearest are at -0.2 and 0.1.
    std::string expected = p.z < 0 ? (p.x < 0 ? "#FF0000" : "#00FF00") : (p.x < 0 ? "#0000FF" : "#FF8000");
    ASSERT_EQ(leaf->Name(), expected) << p.x << "," << p.z;
    blocks[leaf->Name()].insert(leaf->GetComponent<engine::render::MeshRenderer>()->PropertyBlock().get());
  }
  ASSERT_EQ(blocks.size(), 4u);
  for (auto& [name, set] : blocks) EXPECT_EQ(set.size(), 1u) << name;
}

TEST_F(LeavesSpawnerTest, NamesRoundHalfChannelsToEven) {
  LeavesSpawner& s = Area(1);
  // 0.5 * 255 is 127.5, a tie that goes to the even 128, or 80 in hex. 0.502 * 255 is about 128.01
  // and rounds to the same value, so both colours get one name.
  for (engine::Color c : {engine::Color{1, 0.5f, 0, 1}, engine::Color{1, 0.502f, 0, 1}}) {
    s.image = Picture(1, 1, {c});
    s.amount = 1;
    s.SpawnColored();
    EXPECT_EQ(Leaves(s).back()->Name(), "#FF8000");
  }
}

// Once a level's queue is spent the pool makes copies, and the list the queue
// reads grows under it; a copy already laid must not be handed out again.
TEST_F(LeavesSpawnerTest, ALevelQueueHandsOutOnlyTheLeavesItWasMadeWith) {
  pool->GetPooledObject("Leaf");
  ASSERT_EQ(pool->pooledObjects.size(), 1u);
  LeavesSpawner& s = Area(1);
  s.amount = 6;
  // The queue is made while the list holds a single leaf. The other five must come from the pool
  // as copies, which lengthen the list during the laying.
  LeafQueue queue(pool->pooledObjects);
  s.SpawnColoredNew(queue);
  auto laid = Leaves(s);
  EXPECT_EQ(laid.size(), 6u);
  EXPECT_EQ(std::set<engine::GameObject*>(laid.begin(), laid.end()).size(), 6u);
  // The position stays at one, past the only leaf the queue began with, however long the list has
  // become.
  EXPECT_EQ(queue.next, 1u);
  EXPECT_EQ(laid[0], pool->pooledObjects[0].Get());
}

TEST_F(LeavesSpawnerTest, SpawnersFedFromOneQueueTakeConsecutiveLeaves) {
  // These calls only fill the pool's list; the two areas below need at least eight leaves in it.
  for (int i = 0; i < 20; ++i) pool->GetPooledObject("Leaf");
  LeavesSpawner& a = Area(1, {0, 0, 0});
  LeavesSpawner& b = Area(1, {10, 0, 0});
  a.amount = b.amount = 4;
  // This queue is a copy, so taking leaves from it leaves the pool's list whole, and the checks
  // can still compare by index.
  std::deque<engine::Handle<engine::GameObject>> queue(pool->pooledObjects.begin(), pool->pooledObjects.end());
  a.SpawnColoredNew(queue);
  b.SpawnColoredNew(queue);
  auto la = Leaves(a), lb = Leaves(b);
  ASSERT_EQ(la.size(), 4u);
  ASSERT_EQ(lb.size(), 4u);
  EXPECT_EQ(la[0], pool->pooledObjects[0].Get());
  EXPECT_EQ(lb[0], pool->pooledObjects[4].Get());
  EXPECT_EQ(queue.size(), pool->pooledObjects.size() - 8);
}

// A reset lays the leaves again from the front of the queue, so leaves move
// between areas and some are left over: what a layout notes must still be
// the renderers a walk of its area finds, in the walk's order, and the
// children it did not lay those whose pose it left alone.
TEST_F(LeavesSpawnerTest, ALayoutAgainKnowsItsRenderersAndTheChildrenItDidNotLay) {
  struct Case {
    int firstA, firstB, againA, againB;
  };
  // In {4, 4, 2, 4} the first area lays leaves 0 to 3 and the second 4 to 7. Laid again, the first
  // takes 0 and 1 and the second 2 to 5, so 2 and 3 change areas while 6 and 7 are left over.
  const Case cases[] = {{4, 4, 4, 4}, {4, 4, 2, 4}, {4, 4, 6, 4}, {4, 4, 4, 2}, {6, 3, 2, 2}, {2, 2, 7, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstA << "," << c.firstB << " then " << c.againA << "," << c.againB);
    LeavesSpawner& a = Area(1, {0, 0, 0});
    LeavesSpawner& b = Area(1, {10, 0, 0});
    auto layBoth = [&](int amountA, int amountB) {
      // A new queue for each layout starts again at the front of the list, which is what makes the
      // second layout reuse the leaves of the first.
      LeafQueue queue(pool->pooledObjects);
      a.amount = amountA, b.amount = amountB;
      for (LeavesSpawner* s : {&a, &b}) {
        s->SpawnColoredNew(queue);
        std::vector<engine::render::MeshRenderer*> noted, walked;
        s->gameObject().GetComponentsInChildren(walked);
        ASSERT_TRUE(s->TakeLaidRenderers(noted));
        // Compares pointers and order, so a missing, extra or misplaced renderer fails.
        EXPECT_EQ(noted, walked);
      }
    };
    layBoth(c.firstA, c.firstB);
    std::vector<engine::Transform*> rest;
    for (LeavesSpawner* s : {&a, &b}) s->NotLaidChildren(rest);
    ASSERT_TRUE(rest.empty());
    // Remembers the world version of each child in both areas; a leaf whose pose is set again no
    // longer matches its noted version.
    std::vector<std::pair<engine::Transform*, uint32_t>> before;
    for (LeavesSpawner* s : {&a, &b})
      for (engine::Transform* t : s->transform().Children()) before.emplace_back(t, t->WorldVersion());
    layBoth(c.againA, c.againB);
    for (LeavesSpawner* s : {&a, &b}) {
      // Works out the expected answer independently: a child counts when it was noted before the
      // second layout and its version has not changed. Newly made leaves were never noted, so they
      // drop out.
      std::vector<engine::Transform*> untouched;
      for (engine::Transform* t : s->transform().Children())
        for (auto [was, version] : before)
          if (t == was && t->WorldVersion() == version) untouched.push_back(t);
      // The list is emptied first because NotLaidChildren adds to what is there, as the loop over
      // both areas above relies on.
      rest.clear();
      s->NotLaidChildren(rest);
      EXPECT_EQ(rest, untouched);
    }
    for (LeavesSpawner* s : {&a, &b}) scene().DestroyImmediate(s->gameObject());
  }
}

TEST_F(LeavesSpawnerTest, EmptySpotsFollowTheChance) {
  LeavesSpawner& s = Area(10);
  for (int n : {1, 2}) {
    s.chanceToNotSpawnLeaf = n;
    s.SpawnColored();
    EXPECT_TRUE(Leaves(s).empty()) << n;
  }
  s.chanceToNotSpawnLeaf = 11;  // one spot in ten on average
  s.SpawnColored();
  size_t laid = Leaves(s).size();
  // One empty spot in ten leaves about 1040 of the 1156. The limits, 924 and 1121, lie many
  // standard deviations (about 10 leaves each) away, so chance alone hardly ever fails this.
  EXPECT_GT(laid, 1156u * 80 / 100);
  EXPECT_LT(laid, 1156u * 97 / 100);
}

TEST_F(LeavesSpawnerTest, ReadImageBuildsWallsFromWhiteAndGroundFromBlack) {
  const engine::Color white{1, 1, 1, 1}, black{0, 0, 0, 1}, grey{0.5f, 0.5f, 0.5f, 1};
  engine::GameObject& o = scene().CreateDetached("Builder");
  auto* reader = o.AddComponent<ReadImage>();
  // Bottom row first: white, black, grey, black; top row all grey.
  reader->image = Picture(4, 2, {white, black, grey, black, grey, grey, grey, grey});
  reader->wallObject = engine::Assets::Get().LoadTemplate("Leaf");
  reader->groundObject = engine::Assets::Get().LoadTemplate("FlyingLeaf");
  scene().Attach(o);
  // Nothing calls the reader directly; it builds its objects during this frame.
  Frames(1);
  std::vector<glm::vec3> walls, grounds;
  for (engine::GameObject* root : scene().RootsForIteration()) {
    if (root->Name() == "Leaf" && root->ActiveSelf() && !root->transform().Parent())
      if (root->transform().Position() != glm::vec3(0)) walls.push_back(root->transform().Position());
    if (root->Name() == "FlyingLeaf") grounds.push_back(root->transform().Position());
  }
  EXPECT_EQ(walls, (std::vector<glm::vec3>{{-2, 0, -1}}));
  // A pixel's column less half the width gives x, and its row less half the height gives z. The
  // black pixels in columns 1 and 3 of the bottom row land at x = -1 and 1, z = -1; grey builds
  // nothing.
  EXPECT_EQ(grounds, (std::vector<glm::vec3>{{-1, 0, -1}, {1, 0, -1}}));
}

TEST_F(LeavesSpawnerTest, GaussianStaysInsideItsBounds) {
  double sum = 0;
  for (int i = 0; i < 5000; ++i) {
    float v = LeavesSpawner::RandomGaussian(2, 4);
    ASSERT_GE(v, 2);
    ASSERT_LE(v, 4);
    sum += v;
  }
  // Values between 2 and 4 deviate from their mean by at most 1 on average in the squared sense,
  // so the mean of 5000 draws strays by about 0.014 at most, well within 0.05.
  EXPECT_NEAR(sum / 5000, 3, 0.05);
}

}  // namespace
}  // namespace game
