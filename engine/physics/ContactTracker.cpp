#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <cassert>
#include <tuple>

namespace engine::physics {
namespace {

auto KeyOf(const Touch& t) { return std::make_tuple(t.a.index, t.b.index, t.trigger); }

// KeyOf packed in one word; slot indices stay far below 2^31.
uint64_t PackedKey(const Touch& t) {
  assert(t.a.index < (1u << 31) && t.b.index < (1u << 31) && "slot indices past 2^31");
  return (uint64_t{t.a.index} << 32) | (uint64_t{t.b.index} << 1) | (t.trigger ? 1u : 0u);
}

bool SameLives(const Touch& x, const Touch& y) {
  return x.a == y.a && x.b == y.b && x.stampA == y.stampA && x.stampB == y.stampB;
}

ContactEvent::Kind Enter(bool trigger) {
  return trigger ? ContactEvent::Kind::TriggerEnter : ContactEvent::Kind::CollisionEnter;
}
ContactEvent::Kind Stay(bool trigger) {
  return trigger ? ContactEvent::Kind::TriggerStay : ContactEvent::Kind::CollisionStay;
}
ContactEvent::Kind Exit(bool trigger) {
  return trigger ? ContactEvent::Kind::TriggerExit : ContactEvent::Kind::CollisionExit;
}

}  // namespace

// Touches are sorted through packed keys: moving the keys is far cheaper
// than moving the touches with their points. Equal keys keep the order they
// were seen in, so the union of a pair's points is the same on every run.
void ContactTracker::SortAndMerge() {
  order_.clear();
  for (size_t i = 0; i < current_.size(); ++i) {
    order_.emplace_back(PackedKey(current_[i]), static_cast<uint32_t>(i));
  }
  std::sort(order_.begin(), order_.end());
  merged_.clear();
  for (size_t k = 0; k < order_.size(); ++k) {
    const Touch& t = current_[order_[k].second];
    if (k > 0 && order_[k - 1].first == order_[k].first) {
      Touch& kept = merged_.back();
      for (uint8_t p = 0; p < t.pointCount && kept.pointCount < kept.points.size(); ++p) {
        kept.points[kept.pointCount++] = t.points[p];
      }
      continue;
    }
    merged_.push_back(t);
  }
  current_.swap(merged_);
}

// The merge walks pairs in (a, b) order; a stable pass by kind then gives
// (kind, a, b) without a comparison sort.
void ContactTracker::SortByKind(std::vector<ContactEvent>& events) {
  constexpr size_t kKinds = 6;
  std::array<size_t, kKinds + 1> start{};
  for (const ContactEvent& e : unsorted_) ++start[static_cast<size_t>(e.kind) + 1];
  for (size_t k = 1; k <= kKinds; ++k) start[k] += start[k - 1];
  events.resize(unsorted_.size());
  for (const ContactEvent& e : unsorted_) events[start[static_cast<size_t>(e.kind)]++] = e;
}

void ContactTracker::Emit(std::vector<ContactEvent>& events, const Touch& t,
                          ContactEvent::Kind kind, bool withPoints) {
  ContactEvent& e = events.emplace_back();
  e.kind = kind;
  e.a = t.a;
  e.b = t.b;
  e.userA = t.userA;
  e.userB = t.userB;
  if (withPoints && !t.trigger) {
    e.points = t.points;
    e.pointCount = t.pointCount;
  }
}

void ContactTracker::Finish(std::vector<ContactEvent>& events, const StampOf& stampOf) {
  SortAndMerge();
  unsorted_.clear();
  const auto stillLive = [&](const Touch& t) {
    return stampOf(t.a.index) == t.stampA && stampOf(t.b.index) == t.stampB;
  };
  size_t i = 0;
  size_t j = 0;
  while (i < previous_.size() || j < current_.size()) {
    const bool takePrev =
        j == current_.size() || (i < previous_.size() && KeyOf(previous_[i]) < KeyOf(current_[j]));
    const bool takeCur =
        i == previous_.size() || (j < current_.size() && KeyOf(current_[j]) < KeyOf(previous_[i]));
    if (takePrev) {
      if (stillLive(previous_[i])) Emit(unsorted_, previous_[i], Exit(previous_[i].trigger), false);
      ++i;
    } else if (takeCur) {
      Emit(unsorted_, current_[j], Enter(current_[j].trigger), true);
      ++j;
    } else {
      const Touch& now = current_[j];
      Emit(unsorted_, now, SameLives(previous_[i], now) ? Stay(now.trigger) : Enter(now.trigger),
           true);
      ++i;
      ++j;
    }
  }
  // (kind, a, b) is unique within a step, so this order is total.
  SortByKind(events);
  previous_.swap(current_);
}

void ContactTracker::Clear() {
  current_.clear();
  previous_.clear();
}

}  // namespace engine::physics
