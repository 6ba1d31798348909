#pragma once

// Internal to engine/physics: closest features of a capsule against a
// capsule or a box, in closed form. Bullet's own answer for these pairs is an
// iterative search (GJK, then EPA once the cores overlap); these give the
// same contact for a fraction of the work. A sphere is a capsule whose
// segment has no length.

#include <glm/glm.hpp>

#include "engine/physics/OrientedBox.h"

namespace engine::physics {

// The core of a capsule: the segment between its two cap centres.
struct Segment {
  glm::vec3 p0{0.0f};
  glm::vec3 p1{0.0f};
};

// One contact between shape A and shape B, in world space.
struct ShapeContact {
  glm::vec3 pointOnB{0.0f};   // on B's surface
  glm::vec3 normalOnB{0.0f};  // unit, from B toward A: moving A along it separates the two
  float distance = 0.0f;      // between the surfaces; negative while they overlap
};

// Closest points of two segments as parameters along each (0 at p0, 1 at
// p1). Where the closest points are not unique (parallel segments side by
// side) the middle of the stretch they share is taken, so that a resting
// pair gives the same point step after step.
struct SegmentParams {
  float s = 0.0f;  // along the first segment
  float t = 0.0f;  // along the second
};
SegmentParams ClosestOnSegments(const Segment& a, const Segment& b);

// Two capsules (radii > 0, or 0 for a bare segment). When the two cores
// cross, the normal is perpendicular to both, on the upper side; when they lie on
// one line (or are one point), it is horizontal and perpendicular to that
// line (+x for two points).
ShapeContact CapsuleCapsuleContact(const Segment& a, float radiusA, const Segment& b, float radiusB);

// Whether two capsules' (or spheres') surfaces are surely more than
// `reach` apart, without their closest points: no two points of the cores
// are nearer than the gap between the cores' boxes, and for upright
// capsules side by side that gap is their exact distance. Kept short of
// CapsuleCapsuleContact by far more than either one's roundings: a pair it
// finds apart has a contact distance of at least `reach`.
bool SurelyApart(const Segment& a, float radiusA, const Segment& b, float radiusB, float reach);

// A capsule (A) against a box (B). Apart, the contact is the exact closest
// pair, taken at the middle of the stretch of the core nearest the box when
// the core runs parallel to a face. Once the core reaches the box, the
// contact is the face of least push-out: the normal is that face's and the
// distance minus the push that clears the capsule.
ShapeContact CapsuleBoxContact(const Segment& a, float radiusA, const OrientedBox& b);

// The same contact seen from the other side: B's point and normal for the
// pair (B, A).
ShapeContact Swapped(const ShapeContact& contact);

}  // namespace engine::physics
