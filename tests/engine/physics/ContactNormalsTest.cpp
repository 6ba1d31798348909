/*
 * These tests check the direction of the contact normals that components receive, through the
 * whole engine rather than the bare physics world. A ball drops onto a ground box while a logging
 * component on each object records every collision enter and stay. The helper then requires each
 * recorded normal to point toward the object that heard it. The suite runs once for each creation
 * order, since the order decides which body comes first in a pair and a missing flip would show in
 * only one of them.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Keeps the contact normals of every collision its object hears, with the
// name of the other object.
class NormalLog : public Component {
 public:
  struct Heard {
    std::string other;
    std::vector<glm::vec3> normals;
  };
  std::vector<Heard> enters;
  std::vector<Heard> stays;
  void OnCollisionEnter(const Collision& c) override { enters.push_back(Record(c)); }
  void OnCollisionStay(const Collision& c) override { stays.push_back(Record(c)); }

 private:
  static Heard Record(const Collision& c) {
    Heard h{c.gameObject->Name(), {}};
    for (const auto& p : c.contacts) h.normals.push_back(p.normal);
    return h;
  }
};

// Which of the two bodies is made first, and so takes the lower slot.
struct Order {
  const char* name;
  bool groundFirst;
};
void PrintTo(const Order& o, std::ostream* os) { *os << o.name; }

class ContactNormalsTest : public ::testing::TestWithParam<Order> {
 protected:
  void SetUp() override {
    // Time is reset through a static call, before anything ticks, so that each test starts its run
    // afresh.
    Time::ResetForNewRun();
    InstallPhysics(engine);
    engine.ResetScene("normals");
  }
  Scene& scene() { return engine.ActiveScene(); }
  GameObject& Ground() {
    GameObject& g = scene().CreateObject("Ground");
    g.AddComponent<BoxCollider>()->size = {20, 1, 20};
    return g;
  }
  GameObject& Ball() {
    GameObject& b = scene().CreateObject("Ball");
    b.transform().SetPosition({0, 1.2f, 0});
    b.AddComponent<SphereCollider>();
    b.AddComponent<Rigidbody>();
    return b;
  }
  Engine engine;
};

// Each side hears the normals pointing toward itself: up for the ball that
// lies on the ground, down for the ground under it.
void ExpectAllAlong(const std::vector<NormalLog::Heard>& heard, const char* other, glm::vec3 direction) {
  // A fatal assertion in a helper only leaves the helper, so the test goes on to its next call.
  // Without this check an empty log would pass the loop below unnoticed.
  ASSERT_FALSE(heard.empty()) << "no collision heard from " << other;
  for (const auto& h : heard) {
    EXPECT_EQ(h.other, other);
    ASSERT_FALSE(h.normals.empty());
    // For unit normals 0.99 allows a tilt of about 8 degrees; a normal facing the wrong way gives
    // about -1.
    for (glm::vec3 n : h.normals) EXPECT_GT(glm::dot(n, direction), 0.99f) << n.x << " " << n.y << " " << n.z;
  }
}

TEST_P(ContactNormalsTest, EachBodyHearsTheNormalsPointingTowardItself) {
  GameObject* ground = nullptr;
  GameObject* ball = nullptr;
  if (GetParam().groundFirst) {
    ground = &Ground();
    ball = &Ball();
  } else {
    ball = &Ball();
    ground = &Ground();
  }
  // The logs are attached before the first tick, so the first enter cannot be missed.
  auto* ballLog = ball->AddComponent<NormalLog>();
  auto* groundLog = ground->AddComponent<NormalLog>();
  // 60 ticks of 0.02 s make 1.2 s, time for the ball to land and then to report stays as well as
  // the enter.
  for (int i = 0; i < 60; ++i) engine.Tick(0.02f);

  ExpectAllAlong(ballLog->enters, "Ground", {0, 1, 0});
  ExpectAllAlong(groundLog->enters, "Ball", {0, -1, 0});
  ExpectAllAlong(ballLog->stays, "Ground", {0, 1, 0});
  ExpectAllAlong(groundLog->stays, "Ball", {0, -1, 0});
}

INSTANTIATE_TEST_SUITE_P(BothOrders, ContactNormalsTest,
                         ::testing::Values(Order{"GroundFirst", true}, Order{"BallFirst", false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine
