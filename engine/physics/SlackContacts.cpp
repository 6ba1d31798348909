#include "engine/physics/SlackContacts.h"

namespace engine::physics {
namespace {

// The body's velocity at a world point; a body that is not rigid stands still.
btVector3 VelocityAt(const btCollisionObject* object, const btVector3& point) {
  const btRigidBody* body = btRigidBody::upcast(object);
  if (!body) return btVector3(0, 0, 0);
  return body->getLinearVelocity() + body->getAngularVelocity().cross(point - body->getWorldTransform().getOrigin());
}

// The solver starts such a body at its own velocity.
bool Unforced(const btCollisionObject* object) {
  const btRigidBody* body = btRigidBody::upcast(object);
  if (!body) return true;
  constexpr int kGyroscopic = BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD |
                              BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
  return body->getTotalForce().isZero() && body->getTotalTorque().isZero() &&
         ((body->getFlags() & kGyroscopic) == 0 || body->getAngularVelocity().isZero());
}

// How fast the point's sides separate along its normal (body1 toward
// body0).
btScalar Separating(const btPersistentManifold& manifold, const btManifoldPoint& p) {
  const btVector3 a = VelocityAt(manifold.getBody0(), p.getPositionWorldOnA());
  const btVector3 b = VelocityAt(manifold.getBody1(), p.getPositionWorldOnB());
  return p.m_normalWorldOnB.dot(a - b);
}

bool Slack(const btPersistentManifold& manifold) {
  const int count = manifold.getNumContacts();
  if (count == 0) return false;
  // The points first: they are at hand after the narrowphase, the bodies
  // are not, and most manifolds of a crowd fail here.
  for (int c = 0; c < count; ++c) {
    const btManifoldPoint& p = manifold.getContactPoint(c);
    if (p.getDistance() < 0 || p.m_appliedImpulse != 0 || p.m_appliedImpulseLateral1 != 0 ||
        p.m_appliedImpulseLateral2 != 0) {
      return false;
    }
  }
  if (!Unforced(manifold.getBody0()) || !Unforced(manifold.getBody1())) return false;
  for (int c = 0; c < count; ++c) {
    if (Separating(manifold, manifold.getContactPoint(c)) < 0) return false;
  }
  return true;
}

// The world array index of a body that takes impulses (one with mass), or
// -1.
int MovingIndex(const btCollisionObject* object) {
  const btRigidBody* body = btRigidBody::upcast(object);
  return body && body->getInvMass() != 0 ? body->getWorldArrayIndex() : -1;
}

}  // namespace

void SlackContacts::Begin(int objectCount) {
  reached_.assign(static_cast<size_t>(objectCount), 0);
  aside_.clear();
}

bool SlackContacts::TrySetAside(btPersistentManifold* manifold) {
  const int body0 = MovingIndex(manifold->getBody0());
  const int body1 = MovingIndex(manifold->getBody1());
  if (Slack(*manifold)) {
    aside_.push_back({manifold, body0, body1});
    return true;
  }
  Reach(body0);
  Reach(body1);
  return false;
}

void SlackContacts::Finish(std::vector<btPersistentManifold*>& manifolds) {
  // A slack manifold on a body the solve moves goes in, and moves the body
  // on its far side: repeat until none is reached.
  for (bool grew = true; grew;) {
    grew = false;
    size_t stays = 0;
    for (const Aside& aside : aside_) {
      if (Reached(aside.body0) || Reached(aside.body1)) {
        manifolds.push_back(aside.manifold);
        Reach(aside.body0);
        Reach(aside.body1);
        grew = true;
      } else {
        aside_[stays++] = aside;
      }
    }
    aside_.resize(stays);
  }
}

void SlackContacts::SetAside(std::vector<btPersistentManifold*>& manifolds, int objectCount) {
  Begin(objectCount);
  size_t kept = 0;
  for (btPersistentManifold* manifold : manifolds) {
    if (!TrySetAside(manifold)) manifolds[kept++] = manifold;
  }
  manifolds.resize(kept);
  Finish(manifolds);
}

}  // namespace engine::physics
