/*
 * Checks how colliders and rigid bodies in a scene stay in step with the bodies the physics
 * queries and contacts see. Tests build small scenes through the fixture's helpers, run the engine
 * in ticks of 0.02 s, and then read contact logs, overlap and cast results, or transforms. Many
 * changes are made between ticks, so the order of edits, ticks and checks is what a test is about.
 * Contacts are heard through small logging components, and what a log holds depends on whether it
 * was added before or after the contact began.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/MathUtil.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Hears its object's trigger contacts.
class TriggerLog : public Component {
 public:
  // Entries keep the order of the calls, each a word and the other object's name, so one
  // comparison checks the kind, the partner and the count together.
  std::vector<std::string> seen;
  void OnTriggerEnter(Collider& other) override { seen.push_back("enter " + other.gameObject().Name()); }
  void OnTriggerExit(Collider& other) override { seen.push_back("exit " + other.gameObject().Name()); }
};

// Also hears contacts that last.
class StayLog : public TriggerLog {
 public:
  // Counts calls only; enters and exits still land in the inherited list, so a test can check both
  // apart.
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

// Keeps the first contact point's normal of each collision it hears.
class CollisionLog : public Component {
 public:
  std::vector<glm::vec3> normals;
  void OnCollisionEnter(const Collision& c) override {
    // Without the guard, a collision that reports no points would index an empty list. Such a
    // collision leaves no entry, so tests assert that the list is not empty before they read its
    // first normal.
    if (!c.contacts.empty()) normals.push_back(c.contacts[0].normal);
  }
};

// gtest builds a new fixture, and with it a new engine, for each test, so objects from one test do
// not reach the next.
class PhysicsComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::ResetForNewRun();
    // Physics is installed before the scene is reset, so the scene that the tests fill is set up
    // with physics already in the engine.
    InstallPhysics(engine);
    engine.ResetScene("physics");
  }
  Scene& scene() { return engine.ActiveScene(); }
  // One tick per step: Steps(10) covers 0.2 s and Steps(150) covers 3 s.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Tick(0.02f);
  }
  // The bulk flag is set after the component was added and is not followed by a Refresh here.
  // Tests that need the leaf to be a bulk box before the first step use BulkLeaf instead.
  GameObject& Leaf(const char* name, glm::vec3 at) {
    GameObject& o = scene().CreateObject(name);
    o.transform().SetPosition(at);
    auto* box = o.AddComponent<BoxCollider>();
    box->size = {0.3f, 0.05f, 0.3f};
    box->bulk = true;
    return o;
  }
  // A leaf whose box lives in the grid of bulk boxes from the start, as the
  // leaf template makes it.
  GameObject& BulkLeaf(const char* name, glm::vec3 at) {
    GameObject& o = Leaf(name, at);
    o.GetComponent<BoxCollider>()->Refresh();
    return o;
  }
  // A kinematic machine with a trigger at its mouth, as the game builds it.
  GameObject& Machine(glm::vec3 at) {
    // The mouth is the machine's first child, and tests reach it as Child(0). It has no rigid body
    // of its own: moving the machine carries it along.
    GameObject& m = scene().CreateObject("Machine");
    m.transform().SetPosition(at);
    m.AddComponent<Rigidbody>()->isKinematic = true;
    GameObject& mouth = scene().CreateObject("Mouth", &m.transform());
    auto* trigger = mouth.AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    // isTrigger is a plain field written after the collider was added; Refresh makes the collider
    // take up the change.
    trigger->Refresh();
    return m;
  }
  Engine engine;
};

TEST_F(PhysicsComponentsTest, AMovingTriggerSwallowsBulkLeavesItTouches) {
  GameObject& machine = Machine({0, 0, 0});
  auto* log = machine.transform().Child(0)->gameObject().AddComponent<TriggerLog>();
  Leaf("near", {0, 0, 3});
  Leaf("far", {5, 0, 3});
  Steps(2);
  // Nothing may be heard before the move, or the enter below could not be put down to it. The
  // nearer leaf is still 3 away along z.
  EXPECT_TRUE(log->seen.empty());
  machine.transform().SetPosition({0, 0, 3});
  Steps(2);
  // The mouth now sits on "near", while "far" is 5 to the side. The list must match exactly, so a
  // second enter for the same leaf would fail too.
  EXPECT_EQ(log->seen, (std::vector<std::string>{"enter near"}));
}

TEST_F(PhysicsComponentsTest, LastingContactsReachOnlyComponentsThatListen) {
  // The call bits belong to the component's type: TriggerLog does not override the stay handler,
  // so its bit is clear, while StayLog's is set.
  EXPECT_EQ(ComponentType::Of<TriggerLog>().calls & kCallStay, 0);
  EXPECT_NE(ComponentType::Of<StayLog>().calls & kCallStay, 0);
  GameObject& machine = Machine({0, 0, 0});
  auto* stay = machine.transform().Child(0)->gameObject().AddComponent<StayLog>();
  Leaf("leaf", {0, 0, 0});
  Steps(5);
  EXPECT_EQ(stay->seen, (std::vector<std::string>{"enter leaf"}));
  // Five steps give one enter and then at most one stay for each step left, so four; asking for
  // three leaves one step of slack.
  EXPECT_GE(stay->stays, 3);
}

// Contacts that last are only walked for objects with a listener; one added
// while the contact goes on hears the rest of it.
TEST_F(PhysicsComponentsTest, AStayListenerAddedDuringAContactHearsItGoOn) {
  GameObject& mouth = Machine({0, 0, 0}).transform().Child(0)->gameObject();
  Leaf("leaf", {0, 0, 0});
  Steps(3);
  // Three steps have passed and the enter is already over, so the new listener can only hear
  // stays.
  auto* stay = mouth.AddComponent<StayLog>();
  Steps(3);
  EXPECT_TRUE(stay->seen.empty()) << "it joined after the enter";
  EXPECT_GE(stay->stays, 2);
}

// Starts and ends are only walked for objects with a handler for them; one
// added while the contact goes on hears it end.
TEST_F(PhysicsComponentsTest, AnExitListenerAddedDuringAContactHearsItEnd) {
  EXPECT_NE(ComponentType::Of<TriggerLog>().calls & kCallContact, 0);
  EXPECT_NE(ComponentType::Of<CollisionLog>().calls & kCallContact, 0);
  EXPECT_EQ(ComponentType::Of<BoxCollider>().calls & kCallContact, 0);
  GameObject& machine = Machine({0, 0, 0});
  Leaf("leaf", {0, 0, 0});
  Steps(3);
  auto* log = machine.transform().Child(0)->gameObject().AddComponent<TriggerLog>();
  // The log joined after the enter. Carrying the mouth 5 away ends the contact, so the exit must
  // be its only entry.
  machine.transform().SetPosition({0, 0, 5});
  Steps(3);
  EXPECT_EQ(log->seen, (std::vector<std::string>{"exit leaf"}));
}

TEST_F(PhysicsComponentsTest, ALeafEnabledAndMovedBeforeTheStepIsFoundWhereItNowLies) {
  GameObject& leaf = Leaf("leaf", {0, 0, 0});
  Steps(1);
  // Switching off and on and then moving happen with no step in between, so the queries below must
  // take in the new pose by themselves.
  leaf.SetActive(false);
  leaf.SetActive(true);
  leaf.transform().SetPosition({10, 0, 0});
  std::vector<Collider*> hits;
  Physics::OverlapSphere({10, 0, 0}, 0.5f, hits);
  ASSERT_EQ(hits.size(), 1u);
  // Emptied so that the leaf found at x = 10 cannot be counted in the second query, which checks
  // that nothing stays behind at the old place.
  hits.clear();
  Physics::OverlapSphere({0, 0, 0}, 0.5f, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsComponentsTest, LeavesPlacedInAPoseBatchAreInTheWorldWhenItCloses) {
  GameObject& moved = BulkLeaf("moved", {0, 0, 0});
  Steps(1);
  {
    // The batch closes at the end of this block, and the checks below depend on that: no step runs
    // between the close and the queries.
    Scene::PoseBatch batch(scene());
    moved.transform().SetPosition({10, 0, 0});
    // Created at the origin and moved inside the same batch; only its last place, x = 12, may
    // count when the batch closes.
    BulkLeaf("fresh", {0, 0, 0}).transform().SetPosition({12, 0, 0});
  }
  // Nothing is left for the next step to catch up on.
  EXPECT_TRUE(scene().TakePoseChanges().empty());
  auto NamesAt = [](glm::vec3 at) {
    std::vector<Collider*> hits;
    Physics::OverlapSphere(at, 0.5f, hits);
    std::vector<std::string> names;
    for (Collider* c : hits) names.push_back(c->gameObject().Name());
    return names;
  };
  EXPECT_EQ(NamesAt({10, 0, 0}), std::vector<std::string>{"moved"});
  EXPECT_EQ(NamesAt({12, 0, 0}), std::vector<std::string>{"fresh"});
  // The origin was both the old place of "moved" and the place where "fresh" was made, so a
  // leftover of either would show here.
  EXPECT_TRUE(NamesAt({0, 0, 0}).empty());
}

// A leaf laid again in a batch is a new leaf to the mouth, even where the
// mouth still touches it; moved on its own, it is the same leaf.
TEST_F(PhysicsComponentsTest, ALeafLaidAgainUnderTheMouthIsSwallowedAgainOnlyWhenBatched) {
  for (bool batched : {true, false}) {
    // Both rounds share one scene, so the second is laid 100 away, where the first round's machine
    // and leaf cannot touch it.
    const glm::vec3 at(batched ? 0.0f : 100.0f, 0, 0);
    GameObject& machine = Machine(at);
    auto* log = machine.transform().Child(0)->gameObject().AddComponent<StayLog>();
    GameObject& leaf = BulkLeaf("leaf", at);
    Steps(2);
    if (batched) {
      Scene::PoseBatch batch(scene());
      // A shift of 0.05 is small against the leaf's width of 0.3, so it stays in the mouth and a
      // new enter cannot come from having left it.
      leaf.transform().SetPosition(at + glm::vec3(0.05f, 0, 0));
    } else {
      leaf.transform().SetPosition(at + glm::vec3(0.05f, 0, 0));
    }
    Steps(2);
    // Two entries mean the first enter and just one more. An exit followed by an enter would make
    // three.
    EXPECT_EQ(log->seen.size(), batched ? 2u : 1u) << (batched ? "batched" : "moved");
  }
}

TEST_F(PhysicsComponentsTest, AnObjectDestroyedAtOnceInAPoseBatchLeavesIt) {
  GameObject& leaf = BulkLeaf("leaf", {0, 0, 0});
  Steps(1);
  {
    Scene::PoseBatch batch(scene());
    leaf.transform().SetPosition({3, 0, 0});
    // The leaf has a move pending in the batch when it is destroyed, and closing the batch must
    // not put it at x = 3. The reference is dead from here on, so the check goes through a query.
    scene().DestroyImmediate(leaf);
  }
  std::vector<Collider*> hits;
  Physics::OverlapSphere({3, 0, 0}, 0.5f, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(PhysicsComponentsTest, ACopiedColliderGetsABodyOfItsOwn) {
  GameObject& leaf = Leaf("leaf", {0, 0, 0});
  Steps(1);
  GameObject* copy = scene().Instantiate(leaf);
  copy->transform().SetPosition({4, 0, 0});
  Steps(1);
  EXPECT_NE(copy->GetComponent<BoxCollider>()->Body(), leaf.GetComponent<BoxCollider>()->Body());
  std::vector<Collider*> hits;
  Physics::OverlapSphere({0, 0, 0}, 0.5f, hits);
  // One hit means the original kept its place when the copy was moved to x = 4, and that the copy
  // left nothing at the origin.
  EXPECT_EQ(hits.size(), 1u);
}

// The original has looked up its collider before it is copied: the copy
// must still read its own body.
TEST_F(PhysicsComponentsTest, ACopiedRigidbodyReadsItsOwnColliderAndPlace) {
  GameObject& ball = scene().CreateObject("ball");
  ball.transform().SetPosition({0, 5, 0});
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<Rigidbody>()->useGravity = false;
  Steps(1);
  ASSERT_EQ(ball.GetComponent<Rigidbody>()->BodyCollider(), ball.GetComponent<SphereCollider>());
  GameObject* copy = scene().Instantiate(ball);
  copy->transform().SetPosition({4, 5, 0});
  Steps(1);
  auto* body = copy->GetComponent<Rigidbody>();
  EXPECT_EQ(body->BodyCollider(), copy->GetComponent<SphereCollider>());
  // The two balls stand at x = 4 and x = 0, so a copy that read the original's body would report 0
  // here.
  EXPECT_NEAR(body->Position().x, 4.0f, 1e-4f);
  EXPECT_NEAR(ball.GetComponent<Rigidbody>()->Position().x, 0.0f, 1e-4f);
}

// A rigid body keeps the body it last reached; once its collider's body is
// rebuilt, it must reach the new one, not the old one's slot.
TEST_F(PhysicsComponentsTest, ARigidbodyReachesItsColliderRebuiltBody) {
  GameObject& ball = scene().CreateObject("ball");
  ball.transform().SetPosition({0, 5, 0});
  auto* sphere = ball.AddComponent<SphereCollider>();
  auto* body = ball.AddComponent<Rigidbody>();
  // With gravity off, the velocity is just what the test sets, so it can be compared exactly.
  body->useGravity = false;
  Steps(1);
  body->SetVelocity({3, 0, 0});
  ASSERT_EQ(body->Velocity().x, 3.0f);
  const physics::BodyId before = sphere->Body();
  sphere->radius = 1;
  sphere->Refresh();
  // If the rebuild kept the same id, the checks below would prove nothing about reaching a new
  // body, so the test stops here.
  ASSERT_NE(sphere->Body(), before);
  EXPECT_EQ(body->Velocity().x, 0.0f) << "the new body starts at rest";
  body->SetVelocity({0, 0, 2});
  Steps(1);
  EXPECT_EQ(body->Velocity().z, 2.0f);
  // One step at speed 2 covers 2 * 0.02 = 0.04.
  EXPECT_NEAR(body->Position().z, 0.04f, 1e-5f);
  EXPECT_NEAR(ball.transform().Position().z, 0.04f, 1e-5f) << "the step moved the body the rigid body reads";
}

TEST_F(PhysicsComponentsTest, IgnoredLayersNeitherTouchNorTrigger) {
  ProjectSettings::ResetToDefaults();
  GameObject& machine = Machine({0, 0, 0});
  machine.transform().Child(0)->gameObject().SetLayer(8);
  auto* log = machine.transform().Child(0)->gameObject().AddComponent<TriggerLog>();
  Leaf("leaf", {0, 0, 0}).SetLayer(9);
  Physics::IgnoreLayerCollision(8, 9, true);
  Steps(3);
  EXPECT_TRUE(log->seen.empty());
  // Nothing moves when the ignore is lifted: the leaf already lies in the mouth, and the overlap
  // must still be heard as a single enter.
  Physics::IgnoreLayerCollision(8, 9, false);
  Steps(3);
  EXPECT_EQ(log->seen.size(), 1u);
}

TEST(PhysicsLayersTest, EachEngineContextHasItsOwnLayerCollisions) {
  ScopedEngineContext first;
  Physics::IgnoreLayerCollision(8, 9);
  {
    ScopedEngineContext second;
    // The inner context must not take over the pair (8, 9) set in the outer one.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    Physics::IgnoreLayerCollision(3, 4);
  }
  // With the inner context gone, the outer one is in use again: its own pair is still set, and the
  // inner pair (3, 4) has not leaked into it.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 4));
}

TEST_F(PhysicsComponentsTest, ADynamicBodyFallsOntoTheGroundAndItsTransformFollows) {
  GameObject& ground = scene().CreateObject("Ground");
  ground.AddComponent<BoxCollider>()->size = {20, 1, 20};
  GameObject& ball = scene().CreateObject("Ball");
  ball.transform().SetPosition({0, 5, 0});
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<Rigidbody>();
  Steps(150);
  // The ground is 1 thick and centred on the origin, so its top is at y = 0.5; a ball of radius
  // 0.5 comes to rest with its centre at 1.0.
  EXPECT_NEAR(ball.transform().Position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsComponentsTest, ABodyMadeDynamicAfterItJoinedIsWrittenBackToo) {
  GameObject& ball = scene().CreateObject("Ball");
  ball.transform().SetPosition({0, 5, 0});
  auto* body = ball.AddComponent<Rigidbody>();
  // Written as a field before the collider exists and before any step; the changes made while the
  // body is in the world go through SetKinematic.
  body->isKinematic = true;
  ball.AddComponent<SphereCollider>();
  Steps(10);
  EXPECT_EQ(ball.transform().Position().y, 5) << "kinematic: it stays where it was put";
  body->SetKinematic(false);
  Steps(10);
  EXPECT_LT(ball.transform().Position().y, 4.9f) << "it falls, and its transform follows";
  body->SetKinematic(true);
  // Read after the switch back to kinematic, so the exact comparison below fails if any of the
  // fall's speed carries on.
  float held = ball.transform().Position().y;
  Steps(10);
  EXPECT_EQ(ball.transform().Position().y, held);
}

TEST_F(PhysicsComponentsTest, EachSideOfACollisionHearsTheNormalPointingAtItself) {
  GameObject& ground = scene().CreateObject("Ground");
  ground.AddComponent<BoxCollider>()->size = {20, 1, 20};
  auto* groundLog = ground.AddComponent<CollisionLog>();
  GameObject& ball = scene().CreateObject("Ball");
  ball.transform().SetPosition({0, 2, 0});
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<Rigidbody>();
  auto* ballLog = ball.AddComponent<CollisionLog>();
  Steps(100);
  // Both lists are read at index 0 below, so an empty one has to end the test first.
  ASSERT_FALSE(ballLog->normals.empty());
  ASSERT_FALSE(groundLog->normals.empty());
  EXPECT_GT(ballLog->normals[0].y, 0.99f) << "from the ground up toward the ball";
  EXPECT_LT(groundLog->normals[0].y, -0.99f) << "from the ball down toward the ground";
}

TEST_F(PhysicsComponentsTest, ATriggerBelowAMovingDynamicBodyFollowsIt) {
  GameObject& ball = scene().CreateObject("Ball");
  ball.AddComponent<SphereCollider>();
  auto* rb = ball.AddComponent<Rigidbody>();
  rb->useGravity = false;
  GameObject& reach = scene().CreateObject("Reach", &ball.transform());
  auto* sphere = reach.AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->radius = 3;
  sphere->Refresh();
  Steps(1);
  rb->SetVelocity({5, 0, 0});
  Steps(50);  // one second
  const glm::vec3 centre = (sphere->BoundsMin() + sphere->BoundsMax()) * 0.5f;
  // A step at speed 5 covers 0.1, so 0.11 allows a lag of one step plus rounding.
  EXPECT_NEAR(centre.x, ball.transform().Position().x, 0.11f) << "at most a step behind";
  // The check above would also pass if neither object had moved; after one second at speed 5 the
  // ball should be near x = 5.
  EXPECT_GT(centre.x, 4.5f);
}

// The write-back puts a body's pose into its own transform: that is no change
// to mirror back, but a collider below it has to follow at the next step.
TEST_F(PhysicsComponentsTest, TheWriteBackQueuesOnlyWhatFollowsAMovedBody) {
  GameObject& ball = scene().CreateObject("Ball");
  ball.transform().SetPosition({0, 5, 0});
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<Rigidbody>();
  GameObject& reach = scene().CreateObject("Reach", &ball.transform());
  auto* sphere = reach.AddComponent<SphereCollider>();
  sphere->isTrigger = true;
  sphere->Refresh();
  Steps(3);
  std::vector<Handle<GameObject>> queued;
  scene().TakePoseChanges(queued);
  // The ball moved too, yet only its child may be queued, and only once although three steps have
  // run.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].Get(), &reach);
  EXPECT_LT(ball.transform().Position().y, 5.0f) << "the ball fell and its transform followed";
}

// The rigid body a collider belongs to: its own object's, remembered, or an
// ancestor's, which follows re-parenting.
TEST_F(PhysicsComponentsTest, AColliderBelongsToTheRigidbodyItNowSitsOnOrUnder) {
  GameObject& ball = scene().CreateObject("ball");
  auto* collider = ball.AddComponent<SphereCollider>();
  auto* body = ball.AddComponent<Rigidbody>();
  ASSERT_EQ(collider->AttachedRigidbody(), body);
  GameObject* copy = scene().Instantiate(ball);
  EXPECT_EQ(copy->GetComponent<SphereCollider>()->AttachedRigidbody(), copy->GetComponent<Rigidbody>());
  // Asked again after the copy, since copying must not change what the original remembers.
  EXPECT_EQ(collider->AttachedRigidbody(), body);

  GameObject& first = scene().CreateObject("first");
  auto* firstBody = first.AddComponent<Rigidbody>();
  GameObject& second = scene().CreateObject("second");
  auto* secondBody = second.AddComponent<Rigidbody>();
  GameObject& mouth = scene().CreateObject("mouth", &first.transform());
  auto* trigger = mouth.AddComponent<BoxCollider>();
  // No step runs in this part: the answer must follow the parent links as they stand at each call,
  // and be null once no ancestor has a rigid body.
  EXPECT_EQ(trigger->AttachedRigidbody(), firstBody);
  mouth.transform().SetParent(&second.transform());
  EXPECT_EQ(trigger->AttachedRigidbody(), secondBody);
  mouth.transform().SetParent(nullptr);
  EXPECT_EQ(trigger->AttachedRigidbody(), nullptr);
}

// A unit casting from inside its own collider passes it by name; the cast
// still meets whatever lies beyond, and without the name meets the first.
TEST_F(PhysicsComponentsTest, ASphereCastPassesTheColliderItIgnores) {
  auto Ball = [&](const char* name, glm::vec3 at) {
    GameObject& o = scene().CreateObject(name);
    o.transform().SetPosition(at);
    return o.AddComponent<SphereCollider>();
  };
  SphereCollider* near = Ball("near", {2, 0, 0});
  Ball("far", {5, 0, 0});
  Steps(1);
  auto FirstHit = [](const Collider* ignore) {
    // The cast starts outside both balls, so "near" is passed because it is named and not because
    // the cast begins within it. Without the name, the sweep stops after 2 - 0.5 - 0.25 = 1.25.
    const auto hit = Physics::SphereCast({0, 0, 0}, 0.25f, {1, 0, 0}, 10.0f, 0xFFFFFFFFu, false, ignore);
    return hit ? hit->collider->gameObject().Name() : std::string("nothing");
  };
  EXPECT_EQ(FirstHit(nullptr), "near");
  EXPECT_EQ(FirstHit(near), "far");
}

// The surface alone is the answer SphereCast gives, the ignored collider
// passed the same way.
TEST_F(PhysicsComponentsTest, ASurfaceCastAnswersAsTheSphereCast) {
  GameObject& near = scene().CreateObject("near");
  near.transform().SetPosition({2, 0, 0});
  const auto* nearBall = near.AddComponent<SphereCollider>();
  GameObject& far = scene().CreateObject("far");
  far.transform().SetPosition({5, 0, 0});
  far.AddComponent<BoxCollider>();
  Steps(1);
  // The casts give both list entries one type; a bare nullptr beside a SphereCollider pointer
  // would not let the loop deduce its list. The first round meets the ball, the second passes it
  // and meets the box.
  for (const Collider* ignore : {static_cast<const Collider*>(nullptr), static_cast<const Collider*>(nearBall)}) {
    // Starting 0.1 above the ball's centre tilts the contact normal: its y is 0.1 / (0.5 + 0.25),
    // about 0.13, so more than one component is compared.
    const auto full = Physics::SphereCast({0, 0.1f, 0}, 0.25f, {1, 0, 0}, 10.0f, 0xFFFFFFFFu, false, ignore);
    const auto surface = Physics::SphereCastSurface({0, 0.1f, 0}, 0.25f, {1, 0, 0}, 10.0f, 0xFFFFFFFFu, false, ignore);
    ASSERT_TRUE(full && surface);
    // Compared exactly, with no tolerance: the two casts must give the same numbers, not just
    // close ones.
    EXPECT_EQ(surface->point, full->point);
    EXPECT_EQ(surface->normal, full->normal);
    EXPECT_EQ(surface->distance, full->distance);
  }
  // Cast away from both objects, where nothing lies, the result must be empty.
  EXPECT_FALSE(Physics::SphereCastSurface({0, 0, 0}, 0.25f, {-1, 0, 0}, 10.0f));
}
}  // namespace
}  // namespace engine
