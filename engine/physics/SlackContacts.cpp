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

// Only a body with mass takes an impulse.
bool Moves(const btCollisionObject* object) {
  const btRigidBody* body = btRigidBody::upcast(object);
  return body && body->getInvMass() != 0;
}

}  // namespace

void SlackContacts::Reach(const btPersistentManifold& manifold) {
  if (Moves(manifold.getBody0())) reached_[manifold.getBody0()->getWorldArrayIndex()] = 1;
  if (Moves(manifold.getBody1())) reached_[manifold.getBody1()->getWorldArrayIndex()] = 1;
}

bool SlackContacts::Reached(const btPersistentManifold& manifold) const {
  return (Moves(manifold.getBody0()) && reached_[manifold.getBody0()->getWorldArrayIndex()]) ||
         (Moves(manifold.getBody1()) && reached_[manifold.getBody1()->getWorldArrayIndex()]);
}

void SlackContacts::SetAside(std::vector<btPersistentManifold*>& manifolds, int objectCount) {
  reached_.assign(static_cast<size_t>(objectCount), 0);
  aside_.clear();
  size_t kept = 0;
  for (btPersistentManifold* manifold : manifolds) {
    if (Slack(*manifold)) {
      aside_.push_back(manifold);
    } else {
      manifolds[kept++] = manifold;
      Reach(*manifold);
    }
  }
  manifolds.resize(kept);
  // A slack manifold on a body the solve moves goes in, and moves the body
  // on its far side: repeat until none is reached.
  for (bool grew = true; grew;) {
    grew = false;
    size_t stays = 0;
    for (btPersistentManifold* manifold : aside_) {
      if (Reached(*manifold)) {
        manifolds.push_back(manifold);
        Reach(*manifold);
        grew = true;
      } else {
        aside_[stays++] = manifold;
      }
    }
    aside_.resize(stays);
  }
}

}  // namespace engine::physics
