// Ray casts, sphere casts and overlaps, against Bullet bodies and BulkStatic boxes alike.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsScene.h"

namespace physics_test {
namespace {

// Each TEST_P below runs twice, once with Static and once with BulkStatic walls, so both kinds
// must give the same answers. GoogleTest builds a fresh fixture for every run, so each test starts
// with an empty scene.
class Queries : public ::testing::TestWithParam<BodyKind> {
 protected:
  // A wall 1 thick whose near face is the plane x = 4.5.
  BodyId Wall(BodyKind kind, const glm::vec3& centre = {5, 0, 0}, uint32_t layer = 0) {
    return scene.Add(kind, ShapeDesc::Box({0.5f, 2, 2}), centre, {1, 0, 0, 0}, false, layer);
  }
  PhysicsScene scene;
};

// The wall's face is at x = 4.5 and the radius is 0.3, so the centre travels 4.5 - 0.3 = 4.2. The
// direction has length 2 on purpose: the distance must come back in world units, not in multiples
// of the direction. The last cast stops at 4.1, just short of contact.
TEST_P(Queries, SphereCastReportsCentreTravelPointAndNormal) {
  const BodyId wall = Wall(GetParam());
  const auto hit = scene.world.SphereCast({0, 0.5f, 0}, 0.3f, {2, 0, 0}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  EXPECT_EQ(hit->userData, scene.world.UserData(wall));
  EXPECT_NEAR(hit->distance, 4.2f, 2e-3f);
  EXPECT_NEAR(hit->point.x, 4.5f, 2e-3f);
  EXPECT_NEAR(hit->point.y, 0.5f, 2e-3f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  EXPECT_FALSE(scene.world.SphereCast({0, 0.5f, 0}, 0.3f, {1, 0, 0}, 4.1f));
}

TEST_P(Queries, SphereCastAtAnEdgeGetsTheEdgeNormal) {
  Wall(GetParam());
  // Bullet rounds a box's edges by its collision margin (4 cm); ours are sharp.
  const float tol = GetParam() == BodyKind::Static ? 0.03f : 1e-3f;
  // Passing the top edge (x = 4.5, y = 2) 0.1 below the sphere's reach.
  const auto hit = scene.world.SphereCast({0, 2.2f, 0}, 0.3f, {1, 0, 0}, 10.0f);
  ASSERT_TRUE(hit);
  // The centre passes 2.2 - 2 = 0.2 above the edge, so at contact it is sqrt(0.09 - 0.04) = 0.224
  // short of it in x. That gives a distance of about 4.276 and a normal of about (-0.745, 0.667),
  // pointing from the edge to the centre.
  const float dx = std::sqrt(0.3f * 0.3f - 0.2f * 0.2f);
  EXPECT_NEAR(hit->distance, 4.5f - dx, tol);
  EXPECT_NEAR(hit->normal.x, -dx / 0.3f, 4 * tol);
  EXPECT_NEAR(hit->normal.y, 0.2f / 0.3f, 4 * tol);
}

// The wall sits on layer 3, so a mask with only bit 3 cleared must miss it. Once it is a trigger,
// the default filter still finds it, and passing false as the filter's second argument leaves it
// out.
TEST_P(Queries, RaycastHitsTheNearFaceAndRespectsMaskAndTriggers) {
  const BodyId wall = Wall(GetParam(), {5, 0, 0}, 3);
  const auto hit = scene.world.Raycast({0, 1, 1}, {1, 0, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
  EXPECT_FALSE(scene.world.Raycast({0, 1, 1}, {1, 0, 0}, 20, ~(1u << 3)));
  scene.world.SetTrigger(wall, true);
  EXPECT_TRUE(scene.world.Raycast({0, 1, 1}, {1, 0, 0}, 20));
  EXPECT_FALSE(scene.world.Raycast({0, 1, 1}, {1, 0, 0}, 20, QueryFilter(kAllLayers, false)));
}

TEST_P(Queries, CastsStartingInsideAColliderIgnoreIt) {
  const BodyId wall = Wall(GetParam());
  EXPECT_FALSE(scene.world.Raycast({5, 0, 0}, {1, 0, 0}, 20));
  // The sphere reaches x = 4.7, which is 0.2 deep in the wall. That counts as starting inside,
  // unlike the 0.0003 overlap in the next test, which still stops a move inward.
  EXPECT_FALSE(scene.world.SphereCast({4.4f, 0, 0}, 0.3f, {1, 0, 0}, 20));
  // A hair away is not inside: the cast hits at once.
  const auto touching = scene.world.SphereCast({4.199f, 0, 0}, 0.3f, {1, 0, 0}, 20);
  ASSERT_TRUE(touching);
  EXPECT_EQ(touching->body, wall);
  EXPECT_NEAR(touching->distance, 0.001f, 2e-3f);
}

// The sphere (radius 0.3) starts in touch with the wall's face x = 4.5, or a
// hair into it: only a move into the wall is stopped, at once.
TEST_P(Queries, SphereStartingInTouchHitsOnlyWhenMovingIn) {
  const BodyId wall = Wall(GetParam());
  struct Case {
    float x;
    glm::vec3 dir;
    bool hits;
  };
  // At x = 4.2 the sphere exactly touches the face, and at 4.2003 it is 0.0003 into it. The
  // diagonal {1, 1, 0} counts as moving in because part of it points at the wall; sliding along
  // the face or backing off must not hit.
  const Case cases[] = {
      {4.2f, {1, 0, 0}, true},     {4.2003f, {1, 0, 0}, true},  {4.2f, {1, 1, 0}, true},
      {4.2f, {-1, 0, 0}, false},   {4.2f, {0, 1, 0}, false},    {4.2003f, {0, 0, -1}, false},
      {4.2f, {-1, 0.5f, 0}, false}};
  for (const Case& c : cases) {
    const auto hit = scene.world.SphereCast({c.x, 0, 0}, 0.3f, c.dir, 5);
    ASSERT_EQ(hit.has_value(), c.hits) << c.x << " dir " << c.dir.x << "," << c.dir.y << "," << c.dir.z;
    if (!hit) continue;
    EXPECT_EQ(hit->body, wall);
    // Compared exactly: a blocked start has to report zero, not a small positive or negative
    // distance.
    EXPECT_EQ(hit->distance, 0.0f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit->point.x, 4.5f, 1e-3f);
  }
}

// A sphere a hair short of the face (within the touch slop) is in touch
// however short its cast: the lookup must not pass the wall by because the
// cast's own bounds end before it.
TEST_P(Queries, AShortCastFromAHairAwayStillTouches) {
  const BodyId wall = Wall(GetParam());
  const auto hit = scene.world.SphereCast({4.19995f, 0, 0}, 0.3f, {1, 0, 0}, 1e-5f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  EXPECT_EQ(hit->distance, 0.0f);
}

// Rays, sweeps and overlaps must all skip a disabled body, and enabling it again brings it back
// without a step in between.
TEST_P(Queries, DisabledBodiesAreNotFound) {
  const BodyId wall = Wall(GetParam());
  std::vector<BodyId> found;
  scene.world.SetEnabled(wall, false);
  EXPECT_FALSE(scene.world.Raycast({0, 0, 0}, {1, 0, 0}, 20));
  EXPECT_FALSE(scene.world.SphereCast({0, 0, 0}, 0.3f, {1, 0, 0}, 20));
  scene.world.OverlapSphere({5, 0, 0}, 1, found);
  EXPECT_TRUE(found.empty());
  scene.world.SetEnabled(wall, true);
  EXPECT_TRUE(scene.world.Raycast({0, 0, 0}, {1, 0, 0}, 20));
}

TEST_P(Queries, MovedBodyIsFoundAtItsNewPlaceBeforeAnyStep) {
  const BodyId wall = Wall(GetParam());
  // No step follows, so the queries have to see the new pose at once: nothing is left at x = 5,
  // and the wall is found on the other side.
  scene.world.SetPose(wall, {-5, 0, 0}, {1, 0, 0, 0});
  EXPECT_FALSE(scene.world.Raycast({0, 0, 0}, {1, 0, 0}, 20));
  const auto hit = scene.world.Raycast({0, 0, 0}, {-1, 0, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
}

TEST_P(Queries, OverlapsFindBodiesInTheVolume) {
  const BodyId near = Wall(GetParam(), {1, 0, 0});
  Wall(GetParam(), {5, 0, 0});
  const BodyId tilted = Wall(GetParam(), {-2, 0, 0});
  scene.world.SetPose(tilted, {-2, 0, 0}, Euler(0, 0, 45));
  std::vector<BodyId> found;
  // The near wall starts at x = 0.5, inside the 0.6 radius. The tilted wall's closest face is
  // about 0.91 from the origin, so it must stay out of the result.
  scene.world.OverlapSphere({0, 0, 0}, 0.6f, found);
  EXPECT_EQ(found, std::vector<BodyId>{near});
  // The tilted wall's bounds reach the box below, its volume does not.
  scene.world.OverlapBox({-0.35f, -1.65f, 0}, {0.2f, 0.2f, 0.2f}, {1, 0, 0, 0}, found);
  // In the tilted wall's own axes the box's nearest corner is at about y = -2.05, just past the
  // wall's end at -2, though the axis-aligned bounds of the two do overlap. An empty result also
  // shows that an overlap query replaces what the vector held before, here the near wall.
  EXPECT_TRUE(found.empty());
  scene.world.OverlapBox({-1.4f, -1.2f, 0}, {0.2f, 0.2f, 0.2f}, {1, 0, 0, 0}, found);
  EXPECT_EQ(found, std::vector<BodyId>{tilted});
}

TEST_P(Queries, RescaledBodyIsFoundWhereItsNewSizeReaches) {
  // The collider sits 1 ahead of the body's origin, so the scale moves it as
  // well as growing it: its near face goes from x = 3.5 to x = 4.
  const BodyId wall = scene.Add(GetParam(), ShapeDesc::Box({0.5f, 2, 2}, {1, 0, 0}), {3, 0, 0});
  ASSERT_TRUE(scene.world.Raycast({0, 0, 0}, {1, 0, 0}, 20));
  EXPECT_NEAR(scene.world.Raycast({0, 0, 0}, {1, 0, 0}, 20)->distance, 3.5f, 1e-4f);
  scene.world.SetScale(wall, {2, 1, 1});
  const auto hit = scene.world.Raycast({0, 0, 0}, {1, 0, 0}, 20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  EXPECT_EQ(scene.world.GetPose(wall).position, glm::vec3(3, 0, 0));
  EXPECT_NEAR(scene.world.WorldBounds(wall).max.x, 6.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Queries, ::testing::Values(BodyKind::Static, BodyKind::BulkStatic),
                         [](const auto& param) {
                           // Gives the runs readable names, such as
                           // Kinds/Queries.DisabledBodiesAreNotFound/BulkStatic, instead of an
                           // index.
                           return param.param == BodyKind::Static ? "Static" : "BulkStatic";
                         });

// Mixes a BulkStatic leaf, a Static wall and a Dynamic ball, so hits on different kinds of body
// must be merged into one list sorted by distance. The leaf's face is at 2 - 0.12 = 1.88 and the
// ball's at 8 - 0.5 = 7.5.
TEST(Queries, RaycastAllListsEveryBodyNearestFirst) {
  PhysicsScene scene;
  const BodyId leaf = scene.Leaf({2, 0, 0});
  const BodyId wall = scene.Add(BodyKind::Static, ShapeDesc::Box({0.5f, 1, 1}), {5, 0, 0});
  const BodyId ball = scene.Ball({8, 0, 0});
  std::vector<RayHit> hits;
  scene.world.RaycastAll({0, 0, 0}, {1, 0, 0}, 20, hits);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].body, leaf);
  EXPECT_EQ(hits[1].body, wall);
  EXPECT_EQ(hits[2].body, ball);
  EXPECT_NEAR(hits[0].distance, 1.88f, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 7.5f, 1e-3f);
  // The closest-hit form agrees with the list.
  EXPECT_EQ(scene.world.Raycast({0, 0, 0}, {1, 0, 0}, 20)->body, leaf);
}

// A unit rolling along the ground and one standing against a round
// neighbour: sweeps along or away from what they touch go on to what lies
// beyond.
TEST(Queries, SweepsSlideAlongTouchingGroundAndRoundBodies) {
  PhysicsScene scene;
  scene.Floor();
  const BodyId wall = scene.Add(BodyKind::Static, ShapeDesc::Box({0.5f, 2, 2}), {5, 0, 0});
  const BodyId ball = scene.Ball({0, 0.5f, 0});
  // The capsule is centred at y = 1.5 and spans 0 to 3, so its second argument is the full height
  // with the caps included. The ray from y = 5 below relies on this to hit the top after 2.
  const BodyId post = scene.Add(BodyKind::Static, ShapeDesc::Capsule(0.5f, 3), {0, 1.5f, -3});
  // Resting on the floor (touching, gap 0) and rolling toward the wall.
  auto hit = scene.world.SphereCast({0, 0.5f, 0}, 0.5f, {1, 0, 0}, 10, QueryFilter(kAllLayers, true, ball));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, wall);
  // The wall's face at 4.5 less the radius 0.5. The floor, touched all along the way, must not be
  // reported first.
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  // Touching the ball's side: moving away or past it misses it, moving into it stops at once.
  EXPECT_FALSE(scene.world.SphereCast({-1, 0.5f, 0}, 0.5f, {-1, 0, 0}, 3));
  EXPECT_FALSE(scene.world.SphereCast({-1, 1.5f, 0}, 0.5f, {0, 1, 0}, 3));
  hit = scene.world.SphereCast({-1, 0.5f, 0}, 0.5f, {1, 0, 0}, 3);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, ball);
  EXPECT_EQ(hit->distance, 0.0f);
  EXPECT_NEAR(hit->point.x, -0.5f, 1e-4f);
  // Against the upright capsule: its side, then its rounded top.
  hit = scene.world.SphereCast({0, 1.5f, 0}, 0.25f, {0, 0, -1}, 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, post);
  // From z = 0 to the post's axis at -3, less the post's radius 0.5 and the sphere's 0.25.
  EXPECT_NEAR(hit->distance, 2.25f, 1e-4f);
  EXPECT_NEAR(hit->normal.z, 1.0f, 1e-4f);
  hit = scene.world.Raycast({0, 5, -3}, {0, -1, 0}, 5);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, post);
  EXPECT_NEAR(hit->distance, 2.0f, 1e-4f);
  EXPECT_NEAR(hit->point.y, 3.0f, 1e-4f);
}

// A caster names its own body instead of relying on starting inside it.
TEST(Queries, IgnoredBodyIsPassedOver) {
  PhysicsScene scene;
  const BodyId wall = scene.Add(BodyKind::Static, ShapeDesc::Box({0.5f, 2, 2}), {5, 0, 0});
  const BodyId self = scene.Add(BodyKind::Dynamic, ShapeDesc::Capsule(0.5f, 2), {1, 0, 0});
  const BodyId leaf = scene.Leaf({3, 0, 0});
  const QueryFilter skipSelf(kAllLayers, true, self);
  // The baseline: without a filter the capsule is hit first, so the skipSelf results below really
  // come from the ignored id.
  ASSERT_EQ(scene.world.SphereCast({-1, 0, 0}, 0.2f, {1, 0, 0}, 10)->body, self);
  EXPECT_EQ(scene.world.SphereCast({-1, 0, 0}, 0.2f, {1, 0, 0}, 10, skipSelf)->body, leaf);
  EXPECT_EQ(scene.world.Raycast({-1, 0, 0}, {1, 0, 0}, 10, skipSelf)->body, leaf);
  EXPECT_EQ(scene.world.SphereCast({-1, 0, 0}, 0.2f, {1, 0, 0}, 10, QueryFilter(kAllLayers, true, leaf))
                ->body,
            self);
  std::vector<RayHit> hits;
  scene.world.RaycastAll({-1, 0, 0}, {1, 0, 0}, 10, hits, QueryFilter(kAllLayers, true, leaf));
  // Ignoring the leaf leaves the capsule and the wall, in that order.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].body, wall);
  std::vector<BodyId> found;
  // The sphere spans x from 0.8 to 3.2, so it also overlaps the capsule, which ends at 1.5. Only
  // the filter keeps that out; the wall at 4.5 is out of reach.
  scene.world.OverlapSphere({2, 0, 0}, 1.2f, found, skipSelf);
  EXPECT_EQ(found, std::vector<BodyId>{leaf});
}

// Bodies created or enabled between steps are found before the next step.
TEST(Queries, NewBodiesAreFoundBeforeTheNextStep) {
  PhysicsScene scene;
  scene.Floor();
  // Steps first, so that the bodies are added to a world already running. None follow in the loop,
  // so even the dynamic box stays where it is put.
  scene.Steps(3);
  for (const BodyKind kind : {BodyKind::Static, BodyKind::Kinematic, BodyKind::Dynamic, BodyKind::BulkStatic}) {
    const BodyId box = scene.Add(kind, ShapeDesc::Box({0.5f, 0.5f, 0.5f}), {4, 0.5f, 0});
    auto hit = scene.world.SphereCast({0, 0.5f, 0}, 0.2f, {1, 0, 0}, 10);
    ASSERT_TRUE(hit) << static_cast<int>(kind);
    EXPECT_EQ(hit->body, box);
    scene.world.SetEnabled(box, false);
    // The pose is changed while the box is disabled, so enabling it must bring it back at the new
    // place, not at the old one. Its face is then at x = -3.5.
    scene.world.SetPose(box, {-4, 0.5f, 0}, {1, 0, 0, 0});
    scene.world.SetEnabled(box, true);
    hit = scene.world.Raycast({0, 0.5f, 0}, {-1, 0, 0}, 10);
    ASSERT_TRUE(hit) << static_cast<int>(kind);
    EXPECT_EQ(hit->body, box);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    // Clears the place for the next kind, whose box is created and moved to the same two
    // positions.
    scene.world.Destroy(box);
  }
}

TEST(Queries, CastFromInsideOwnCapsuleFindsTheGroundBelow) {
  PhysicsScene scene;
  const BodyId floor = scene.Floor();
  const BodyId enemy = scene.Add(BodyKind::Dynamic, ShapeDesc::Capsule(0.5f, 2), {0, 1.05f, 0});
  // The sphere starts wholly inside the capsule, which must be ignored although no filter names
  // it. The centre then travels from 1.05 down to 0.5, a distance of 0.55.
  const auto hit = scene.world.SphereCast({0, 1.05f, 0}, 0.5f, {0, -1, 0}, 1.0f);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, floor);
  EXPECT_NEAR(hit->distance, 0.55f, 2e-3f);
  EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
  EXPECT_NE(hit->body, enemy);
}

// Whiskers are cast at height 0, where the sphere already sinks into the
// ground; the ground must not hide the wall behind it.
TEST(Queries, WhiskerSunkInTheGroundStillFindsTheWall) {
  const std::vector<glm::vec3> vertices{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Both triangles are wound to face up: for 0, 2, 1 the cross product of the first two edges
  // points along +y. Reversing the order would turn the ground's front side down.
  const std::vector<uint32_t> indices{0, 2, 1, 0, 3, 2};
  for (const bool meshGround : {false, true}) {
    PhysicsScene scene;
    if (meshGround) {
      scene.Add(BodyKind::Static, ShapeDesc::Mesh(vertices, indices), {0, 0, 0});
    } else {
      scene.Floor();
    }
    const BodyId wall = scene.Add(BodyKind::Static, ShapeDesc::Box({0.5f, 2, 2}), {3, 0, 0});
    const auto hit = scene.world.SphereCast({0, 0, 0}, 0.3f, {1, 0, 0}, 5.0f);
    ASSERT_TRUE(hit) << "mesh ground: " << meshGround;
    EXPECT_EQ(hit->body, wall);
    // The wall's face at 2.5 less the radius 0.3, the same over the box floor and the mesh, as
    // both have their surface at y = 0.
    EXPECT_NEAR(hit->distance, 2.2f, 2e-3f);
  }
}

TEST(Queries, MeshGroundAnswersRaysAndCarriesBalls) {
  const std::vector<glm::vec3> vertices{{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // Index 99 is out of range for four vertices. That triangle must be dropped with one log
  // message, while the two good ones still make up the ground.
  const std::vector<uint32_t> indices{0, 2, 1, 0, 3, 2, 0, 1, 99};  // the last triangle is broken
  engine::LogRecorder log;
  PhysicsScene scene;
  const BodyId ground = scene.Add(BodyKind::Static, ShapeDesc::Mesh(vertices, indices), {0, 1, 0});
  EXPECT_EQ(log.StartingWith("Physics: mesh collider skipped 1 triangle").size(), 1u);
  const auto hit = scene.world.Raycast({2, 5, 2}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, ground);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
  const auto sweep = scene.world.SphereCast({2, 5, 2}, 0.5f, {0, -1, 0}, 10);
  ASSERT_TRUE(sweep);
  EXPECT_EQ(sweep->body, ground);
  EXPECT_NEAR(sweep->distance, 3.5f, 1e-3f);
  EXPECT_NEAR(sweep->normal.y, 1.0f, 1e-3f);
  const BodyId ball = scene.Ball({0, 3, 0});
  scene.Steps(100);
  // After 100 steps, or 2 s, the ball must lie on the mesh at y = 1 with its centre one radius
  // higher.
  EXPECT_NEAR(scene.world.GetPose(ball).position.y, 1.5f, 0.03f);
}

// The sphere hangs only 0.01 above the floor, so a proper cast downward would hit. A zero
// direction or a zero distance must give no hit instead.
TEST(Queries, ZeroLengthCastsHitNothing) {
  PhysicsScene scene;
  scene.Floor();
  EXPECT_FALSE(scene.world.SphereCast({0, 0.31f, 0}, 0.3f, {0, 0, 0}, 1.0f));
  EXPECT_FALSE(scene.world.SphereCast({0, 0.31f, 0}, 0.3f, {0, -1, 0}, 0.0f));
  EXPECT_FALSE(scene.world.Raycast({0, 1, 0}, {0, 0, 0}, 5.0f));
}

}  // namespace
}  // namespace physics_test
