#pragma once

// A small physics scene for tests: bodies made with one call each, steps of
// the game's fixed 0.02 s, and the contact history of a pair read back as a
// line such as "- Enter Stay Exit -".

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine::physics;

inline constexpr float kDt = 0.02f;

inline glm::quat Euler(float xDeg, float yDeg, float zDeg) {
  return glm::quat(glm::radians(glm::vec3(xDeg, yDeg, zDeg)));
}

inline const char* Name(ContactEvent::Kind k) {
  switch (k) {
    case ContactEvent::Kind::TriggerEnter: return "Enter";
    case ContactEvent::Kind::TriggerStay: return "Stay";
    case ContactEvent::Kind::TriggerExit: return "Exit";
    case ContactEvent::Kind::CollisionEnter: return "CEnter";
    case ContactEvent::Kind::CollisionStay: return "CStay";
    case ContactEvent::Kind::CollisionExit: return "CExit";
  }
  return "?";
}

class PhysicsScene {
 public:
  PhysicsWorld world;

  BodyId Add(BodyKind kind, const ShapeDesc& shape, const glm::vec3& position,
             const glm::quat& rotation = glm::quat(1, 0, 0, 0), bool trigger = false,
             uint32_t layer = 0) {
    BodyDesc d;
    d.kind = kind;
    d.shape = shape;
    d.position = position;
    d.rotation = rotation;
    d.isTrigger = trigger;
    d.layer = layer;
    d.userData = 1000 + world.BodyCount();
    return world.Create(d);
  }
  BodyId Floor(uint32_t layer = 0) {
    return Add(BodyKind::Static, ShapeDesc::Box({10, 0.5f, 10}), {0, -0.5f, 0}, {1, 0, 0, 0}, false,
               layer);
  }
  BodyId Ball(const glm::vec3& position, float radius = 0.5f, uint32_t layer = 0) {
    return Add(BodyKind::Dynamic, ShapeDesc::Sphere(radius), position, {1, 0, 0, 0}, false, layer);
  }
  // A leaf as the levels lay them: 0.24 x 0.04 x 0.24.
  BodyId Leaf(const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0),
              uint32_t layer = 0) {
    return Add(BodyKind::BulkStatic, ShapeDesc::Box({0.12f, 0.02f, 0.12f}), position, rotation,
               false, layer);
  }
  BodyId KinematicTrigger(const glm::vec3& halfExtents, const glm::vec3& position,
                          uint32_t layer = 0) {
    return Add(BodyKind::Kinematic, ShapeDesc::Box(halfExtents), position, {1, 0, 0, 0}, true,
               layer);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  void Step() {
    world.Step(kDt);
    ++steps_;
    for (Watched& w : watches_) {
      if (!w.history.empty()) w.history += ' ';
      w.history += Seen(w);
    }
  }

  // Starts recording the pair's events, one word per step ("-" for none).
  void Watch(BodyId a, BodyId b) { watches_.push_back({a, b, {}}); }
  std::string History(BodyId a, BodyId b) const {
    for (const auto& w : watches_) {
      if (w.a == a && w.b == b) return w.history;
    }
    return "not watched";
  }

  // Events of the last step between a and b, in either order.
  std::vector<ContactEvent> EventsOf(BodyId a, BodyId b) const {
    std::vector<ContactEvent> out;
    for (const ContactEvent& e : world.Events()) {
      if ((e.a == a && e.b == b) || (e.a == b && e.b == a)) out.push_back(e);
    }
    return out;
  }
  int CountOf(ContactEvent::Kind kind) const {
    int n = 0;
    for (const ContactEvent& e : world.Events()) n += e.kind == kind ? 1 : 0;
    return n;
  }

 private:
  struct Watched {
    BodyId a, b;
    std::string history;
  };
  std::string Seen(const Watched& w) const {
    std::string words;
    for (const ContactEvent& e : EventsOf(w.a, w.b)) {
      if (!words.empty()) words += '+';
      words += Name(e.kind);
    }
    return words.empty() ? "-" : words;
  }

  std::vector<Watched> watches_;
  int steps_ = 0;
};

}  // namespace physics_test
