#pragma once

// Internal to engine/physics: turns "what touches what in this step" into
// enter/stay/exit events by diffing against the previous step.

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/physics/ContactEvent.h"

namespace engine::physics {

// One touching pair seen in a step. a.index < b.index.
struct Touch {
  BodyId a;
  BodyId b;
  uint64_t userA = 0;
  uint64_t userB = 0;
  // Each body's contact stamp when the touch was seen. A body's stamp moves
  // on when it is disabled or destroyed, which ends its pairs silently.
  uint32_t stampA = 0;
  uint32_t stampB = 0;
  bool trigger = false;
  std::array<ContactPoint, 4> points{};
  uint8_t pointCount = 0;
};

class ContactTracker {
 public:
  // Returns the current contact stamp of the body in a slot.
  using StampOf = std::function<uint32_t(uint32_t index)>;

  void BeginStep() { current_.clear(); }
  // Touches may come in any order; a pair seen twice keeps the union of its
  // points. Returns the stored copy, which the caller may still fill in
  // until Finish.
  Touch& Add(const Touch& touch) { return current_.emplace_back(touch); }
  // A blank touch to fill in the same way.
  Touch& Add() { return current_.emplace_back(); }
  // Replaces `events` with this step's events, sorted by (kind, a, b).
  void Finish(std::vector<ContactEvent>& events, const StampOf& stampOf);
  // Forgets every pair (no exit events follow).
  void Clear();

 private:
  void SortAndMerge();
  // Calls visit(touch, kind, withPoints) for each event of the step, in (a, b)
  // order: the sorted pairs of this step walked beside those of the last.
  template <class Visit>
  void Walk(const StampOf& stampOf, Visit&& visit) const;
  static void Emit(ContactEvent& e, const Touch& t, ContactEvent::Kind kind, bool withPoints);

  // (pair key, position in the touches): the key orders pairs as (a, b,
  // trigger) do.
  using Keyed = std::pair<uint64_t, uint32_t>;
  // Sorts order_ by key, equal keys in the order they were added.
  void SortKeys();

  // Touches as they were added; `sorted` picks one per pair in (a, b) order,
  // the one a pair's later touches were merged into.
  std::vector<Touch> current_;
  std::vector<Keyed> currentSorted_;
  std::vector<Touch> previous_;
  std::vector<Keyed> previousSorted_;
  // An event of the step before it is placed: the touch it is made from.
  struct Outcome {
    const Touch* touch;
    ContactEvent::Kind kind;
    bool withPoints;
  };
  // Scratch kept between steps so that a step allocates nothing once warm.
  std::vector<Keyed> order_;
  std::vector<Keyed> sortScratch_;
  std::vector<uint32_t> bucketStart_;
  std::vector<Outcome> outcomes_;
};

}  // namespace engine::physics
