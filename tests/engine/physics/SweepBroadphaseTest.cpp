// The broadphase's pairs against the rule it keeps: every pair whose bounds
// overlap (touching counts) and that the filter accepts, none other, after
// each step's sweep, however bodies move, appear and disappear.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/physics/BroadphaseFilter.h"
#include "engine/physics/SweepBroadphase.h"

namespace physics_test {
namespace {

using engine::physics::BroadphaseFilter;
using engine::physics::SweepBroadphase;

// Add turns each kind into Bullet collision flags, and those flags are what the filter and
// isStaticObject later see.
enum class Kind { Static, Dynamic, Kinematic };

// The world's filter, counting its calls.
class CountingFilter : public BroadphaseFilter {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    ++calls;
    return BroadphaseFilter::needBroadphaseCollision(a, b);
  }
  // Mutable because the overridden filter method is const and still has to count.
  mutable int calls = 0;
};

// A removed body keeps its slot, so indexes returned by Add stay valid. The bounds are the test's
// own copy of what the broadphase was last told, and Expected works from them alone.
struct Body {
  std::unique_ptr<btCollisionObject> object;
  btVector3 min, max;
  bool alive = false;
};

class Broadphase : public ::testing::Test {
 protected:
  Broadphase() : dispatcher(&config) { sweep.getOverlappingPairCache()->setOverlapFilterCallback(&filter); }
  // Proxies still in the broadphase are destroyed here, while the sweep, the dispatcher and the
  // objects they point to all exist; the members go only after this body ends. Bodies already
  // removed are skipped so that no proxy is destroyed twice.
  ~Broadphase() override {
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (bodies[i].alive) Remove(i);
    }
  }

  size_t Add(Kind kind, const btVector3& min, const btVector3& max, int group = 1, int mask = -1) {
    Body b;
    b.object = std::make_unique<btCollisionObject>();  // static unless told otherwise
    // Clearing the flags drops the static flag that a new btCollisionObject starts with.
    if (kind == Kind::Dynamic) b.object->setCollisionFlags(0);
    if (kind == Kind::Kinematic) b.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    b.min = min;
    b.max = max;
    b.alive = true;
    // The object carries its own proxy handle. Move, Remove and Expected all find the proxy
    // through it, so it must be set before any of them runs.
    b.object->setBroadphaseHandle(
        sweep.createProxy(min, max, BOX_SHAPE_PROXYTYPE, b.object.get(), group, mask, &dispatcher));
    // Only the owning pointer moves when the vector grows. The object stays where it is on the
    // heap, so the raw pointer held by the proxy remains good.
    bodies.push_back(std::move(b));
    return bodies.size() - 1;
  }
  void Move(size_t i, const btVector3& min, const btVector3& max) {
    bodies[i].min = min;
    bodies[i].max = max;
    sweep.setAabb(bodies[i].object->getBroadphaseHandle(), min, max, &dispatcher);
  }
  // The object itself is kept until the fixture ends. Its address therefore can't be reused by a
  // later body, and a pair left over from it can't pass for a new one.
  void Remove(size_t i) {
    sweep.destroyProxy(bodies[i].object->getBroadphaseHandle(), &dispatcher);
    bodies[i].alive = false;
  }
  void Sweep() { sweep.calculateOverlappingPairs(&dispatcher); }

  using Pairs = std::set<std::pair<const void*, const void*>>;
  // Puts the lower address first, so a pair has one key whichever proxy the cache lists first.
  static std::pair<const void*, const void*> Key(const void* a, const void* b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
  }
  Pairs Cached() {
    Pairs out;
    const btBroadphasePairArray& pairs = sweep.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      // A set would silently swallow a repeated pair, so the result of the insert is checked as
      // well.
      EXPECT_TRUE(out.insert(Key(pairs[i].m_pProxy0->m_clientObject, pairs[i].m_pProxy1->m_clientObject)).second)
          << "a pair is cached twice";
    }
    return out;
  }
  // The rule, tested pair by pair.
  Pairs Expected() {
    Pairs out;
    // An uncounted filter, so that working out the expected pairs leaves filter.calls alone.
    BroadphaseFilter plain;
    for (size_t i = 0; i < bodies.size(); ++i) {
      for (size_t j = i + 1; j < bodies.size(); ++j) {
        const Body& a = bodies[i];
        const Body& b = bodies[j];
        // The alive test has to come before the filter call below, which would otherwise be handed
        // the handle of a destroyed proxy.
        if (!a.alive || !b.alive || !TestAabbAgainstAabb2(a.min, a.max, b.min, b.max)) continue;
        if (!plain.needBroadphaseCollision(a.object->getBroadphaseHandle(), b.object->getBroadphaseHandle())) {
          continue;
        }
        out.insert(Key(a.object.get(), b.object.get()));
      }
    }
    return out;
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  SweepBroadphase sweep;
  CountingFilter filter;
  std::vector<Body> bodies;
};

TEST_F(Broadphase, PairsFollowTheBoundsOfACrowdThatMovesAppearsAndLeaves) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> place(-6, 6);
  std::uniform_real_distribution<float> nudge(-0.15f, 0.15f);
  std::uniform_real_distribution<float> size(0.2f, 0.8f);
  std::uniform_int_distribution<int> pick(0, 99);
  const auto add = [&](Kind kind) {
    const btVector3 c(place(rng), place(rng) * 0.2f, place(rng));
    const btVector3 h(size(rng), size(rng), size(rng));
    // Two layers that ignore each other, as the layer matrix makes them.
    const int layer = pick(rng) < 20 ? 2 : 1;
    // The group of one layer shares no bit with the mask of the other: group 1 goes with mask 1,
    // and group 2 with mask 2.
    Add(kind, c - h, c + h, layer, layer == 2 ? 2 : 1);
  };
  Add(Kind::Static, btVector3(-8, -1, -8), btVector3(8, 0, 8));  // a ground under all
  for (int i = 0; i < 12; ++i) add(Kind::Static);
  for (int i = 0; i < 80; ++i) add(i % 10 == 0 ? Kind::Kinematic : Kind::Dynamic);
  for (int step = 0; step < 200; ++step) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      // This reference holds only because nothing is added inside the loop; Add may reallocate the
      // vector, and it runs after the loop.
      Body& b = bodies[i];
      if (!b.alive) continue;
      const bool isStatic = b.object->isStaticObject();
      const int roll = pick(rng);
      // Rolls run from 0 to 99, so a static moves on 0 or 1 alone, and always by teleport. Other
      // bodies teleport on 0 to 3, drift on 4 to 89, repeat their bounds on 90 to 94 and make no
      // call at all from 95 up.
      if (isStatic && roll > 1) continue;  // statics move now and then
      if (roll < 4) {
        const btVector3 c(place(rng), 0, place(rng));  // a teleport
        const btVector3 h = (b.max - b.min) * 0.5f;
        Move(i, c - h, c + h);
      } else if (roll < 90) {
        const btVector3 d(nudge(rng), nudge(rng) * 0.3f, nudge(rng));
        Move(i, b.min + d, b.max + d);
      } else if (roll < 95) {
        Move(i, b.min, b.max);  // the same bounds again
      }
    }
    if (step % 20 == 7) {
      for (int k = 0; k < 6; ++k) {
        // Starting from 1 spares the ground at index 0. The same index may be drawn twice in a
        // round, hence the alive test.
        const size_t i = 1 + static_cast<size_t>(pick(rng)) % (bodies.size() - 1);
        if (bodies[i].alive) Remove(i);
      }
      for (int k = 0; k < 5; ++k) add(k == 0 ? Kind::Static : Kind::Dynamic);
    }
    // Moves, removals and additions of this step all reach the broadphase before this one sweep,
    // so it has to settle them together.
    Sweep();
    ASSERT_EQ(Cached(), Expected()) << "after step " << step;
  }
}

TEST_F(Broadphase, ABigBatchOfNewBodiesIsPairedAtTheNextSweep) {
  Add(Kind::Static, btVector3(-50, -1, -50), btVector3(50, 0, 0.5f));
  for (int i = 0; i < 300; ++i) {
    // Laid out of order, as a level may add them.
    const float x = static_cast<float>((i * 37) % 300) * 0.3f - 45;
    Add(Kind::Dynamic, btVector3(x, -0.2f, 0), btVector3(x + 0.5f, 0.8f, 0.5f));
  }
  Sweep();
  EXPECT_EQ(Cached(), Expected());
  // Slots are 0.3 apart and boxes 0.5 wide, so a box overlaps the next one but not the one after,
  // 0.6 away. That gives 299 neighbour pairs in a row of 300.
  EXPECT_EQ(Cached().size(), 300u + 299u);  // each on the ground, each touching its neighbours
}

// A long wall meets only the row of the crowd along it; those that just
// touch its faces count, and its pairs come in the order of the movers
// along x, however the movers were added.
TEST_F(Broadphase, ALongWallPairsTheMoversAlongItInOrder) {
  const size_t wall = Add(Kind::Static, btVector3(-50, -1, 0.25f), btVector3(50, 1, 0.75f));
  std::vector<const void*> alongWall;  // by x
  for (int i = 0; i < 60; ++i) {
    const float x = static_cast<float>((i * 37) % 60) * 1.5f - 45;
    // A third touch the wall's near face, a third its far face, the rest
    // stand well away from it.
    const float z = i % 3 == 0 ? -0.5f : i % 3 == 1 ? 0.75f : -20.0f + static_cast<float>(i % 7);
    Add(Kind::Dynamic, btVector3(x, 0, z), btVector3(x + 0.5f, 0.5f, z + 0.75f));
  }
  std::vector<std::pair<float, const void*>> byX;
  for (size_t i = wall + 1; i < bodies.size(); ++i) {
    if (TestAabbAgainstAabb2(bodies[i].min, bodies[i].max, bodies[wall].min, bodies[wall].max)) {
      byX.emplace_back(bodies[i].min.x(), bodies[i].object.get());
    }
  }
  // Every mover has its own x, so the pointer in the pair never decides the order.
  std::sort(byX.begin(), byX.end());
  for (const auto& [x, body] : byX) alongWall.push_back(body);
  ASSERT_EQ(alongWall.size(), 40u);
  Sweep();
  EXPECT_EQ(Cached(), Expected());
  std::vector<const void*> paired;
  const btBroadphasePairArray& pairs = sweep.getOverlappingPairCache()->getOverlappingPairArray();
  const void* wallObject = bodies[wall].object.get();
  for (int i = 0; i < pairs.size(); ++i) {
    const void* a = pairs[i].m_pProxy0->m_clientObject;
    const void* b = pairs[i].m_pProxy1->m_clientObject;
    if (a == wallObject || b == wallObject) paired.push_back(a == wallObject ? b : a);
  }
  // Comparing vectors checks the order too, which the set comparison above can't.
  EXPECT_EQ(paired, alongWall);
}

struct TouchCase {
  // Becomes part of the test's name, so it must be unique and use only characters gtest accepts
  // there.
  const char* name;
  float gap;  // between the faces along x; negative overlaps
  Kind first;
  Kind second;
  bool paired;
};

class BroadphaseTouch : public Broadphase, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(BroadphaseTouch, PairsBoundsThatMeet) {
  const TouchCase& c = GetParam();
  Add(c.first, btVector3(-1, 0, 0), btVector3(0, 1, 1));
  // The first box ends at x = 0, so the gap is simply where the second begins. Both span the same
  // y and z, leaving x alone to decide whether they meet.
  Add(c.second, btVector3(c.gap, 0, 0), btVector3(c.gap + 1, 1, 1));
  Sweep();
  // Checked against the table as well, since Expected relies on the same filter class as the
  // broadphase.
  EXPECT_EQ(Cached().size(), c.paired ? 1u : 0u);
  EXPECT_EQ(Cached(), Expected());
}

INSTANTIATE_TEST_SUITE_P(Gaps, BroadphaseTouch,
                         ::testing::Values(TouchCase{"Overlapping", -0.5f, Kind::Dynamic, Kind::Dynamic, true},
                                           TouchCase{"FacesTouching", 0.0f, Kind::Dynamic, Kind::Dynamic, true},
                                           TouchCase{"JustApart", 1e-4f, Kind::Dynamic, Kind::Dynamic, false},
                                           TouchCase{"TouchingAStatic", 0.0f, Kind::Dynamic, Kind::Static, true},
                                           TouchCase{"StaticTouchingFirst", 0.0f, Kind::Static, Kind::Dynamic, true},
                                           TouchCase{"TwoStatics", -0.5f, Kind::Static, Kind::Static, false},
                                           TouchCase{"KinematicAndStatic", -0.5f, Kind::Kinematic, Kind::Static,
                                                     false}),
                         [](const ::testing::TestParamInfo<TouchCase>& param) { return param.param.name; });

TEST_F(Broadphase, APairThatLastsIsNotFilteredAgain) {
  const size_t a = Add(Kind::Dynamic, btVector3(0, 0, 0), btVector3(1, 1, 1));
  Add(Kind::Dynamic, btVector3(0.5f, 0, 0), btVector3(1.5f, 1, 1));
  Sweep();
  ASSERT_EQ(Cached().size(), 1u);
  const int calls = filter.calls;
  for (int step = 1; step <= 10; ++step) {
    // The shift is taken from the starting place, not added up: it reaches 0.1 at step 10. The
    // boxes overlap throughout, so the pair never has a reason to be dropped and filtered anew.
    const btVector3 d(0.01f * static_cast<float>(step), 0, 0);
    Move(a, btVector3(0, 0, 0) + d, btVector3(1, 1, 1) + d);
    Sweep();
  }
  EXPECT_EQ(filter.calls, calls);
  EXPECT_EQ(Cached().size(), 1u);
}

TEST_F(Broadphase, AQueryRightAfterAMoveSeesTheNewBounds) {
  struct Seen : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* p) override {
      objects.push_back(p->m_clientObject);
      return true;
    }
    std::vector<void*> objects;
  };
  const size_t a = Add(Kind::Dynamic, btVector3(0, 0, 0), btVector3(1, 1, 1));
  Sweep();
  Move(a, btVector3(10, 0, 0), btVector3(11, 1, 1));  // no sweep since
  Seen atOld, atNew;
  // This box lies wholly inside the old bounds and the next one wholly inside the new, so a query
  // answered from stale bounds would fail both checks.
  sweep.aabbTest(btVector3(0.2f, 0.2f, 0.2f), btVector3(0.8f, 0.8f, 0.8f), atOld);
  sweep.aabbTest(btVector3(10.2f, 0.2f, 0.2f), btVector3(10.8f, 0.8f, 0.8f), atNew);
  EXPECT_TRUE(atOld.objects.empty());
  ASSERT_EQ(atNew.objects.size(), 1u);
  EXPECT_EQ(atNew.objects[0], bodies[a].object.get());
}

}  // namespace
}  // namespace physics_test
