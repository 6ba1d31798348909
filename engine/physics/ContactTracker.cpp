#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <tuple>

namespace engine::physics {
namespace {

auto KeyOf(const Touch& t) { return std::make_tuple(t.a.index, t.b.index, t.trigger); }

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

void ContactTracker::SortAndMerge() {
  std::sort(current_.begin(), current_.end(),
            [](const Touch& x, const Touch& y) { return KeyOf(x) < KeyOf(y); });
  size_t out = 0;
  for (size_t i = 0; i < current_.size(); ++i) {
    if (out > 0 && KeyOf(current_[out - 1]) == KeyOf(current_[i])) {
      Touch& kept = current_[out - 1];
      for (uint8_t p = 0; p < current_[i].pointCount && kept.pointCount < kept.points.size(); ++p) {
        kept.points[kept.pointCount++] = current_[i].points[p];
      }
      continue;
    }
    current_[out++] = current_[i];
  }
  current_.resize(out);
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
  events.clear();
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
      if (stillLive(previous_[i])) Emit(events, previous_[i], Exit(previous_[i].trigger), false);
      ++i;
    } else if (takeCur) {
      Emit(events, current_[j], Enter(current_[j].trigger), true);
      ++j;
    } else {
      const Touch& now = current_[j];
      Emit(events, now, SameLives(previous_[i], now) ? Stay(now.trigger) : Enter(now.trigger), true);
      ++i;
      ++j;
    }
  }
  // (kind, a, b) is unique within a step, so this order is total.
  std::sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
    return std::make_tuple(x.kind, x.a.index, x.b.index) <
           std::make_tuple(y.kind, y.a.index, y.b.index);
  });
  previous_.swap(current_);
}

void ContactTracker::Clear() {
  current_.clear();
  previous_.clear();
}

}  // namespace engine::physics
