#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <cassert>

namespace engine::physics {
namespace {

// (a, b, trigger) packed in one word, in the same order; slot indices stay
// far below 2^31.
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

using Keyed = std::pair<uint64_t, uint32_t>;

// One stable counting pass of an LSD radix sort: `from` into `to` by the
// digit, which is below `buckets`.
template <class Digit>
void CountingPass(const std::vector<Keyed>& from, std::vector<Keyed>& to, uint32_t buckets,
                  std::vector<uint32_t>& start, Digit digit) {
  start.assign(size_t{buckets} + 1, 0);
  for (const Keyed& k : from) ++start[digit(k) + 1];
  for (size_t d = 1; d <= buckets; ++d) start[d] += start[d - 1];
  for (const Keyed& k : from) to[start[digit(k)]++] = k;
}

}  // namespace

// A crowd's step has hundreds of touches among a few hundred slots, and a
// comparison sort of them was the tracker's largest cost: two counting
// passes, by b then by a, sort them in linear time. Where the slots far
// outnumber the touches (a leaf level) the buckets would cost more than
// the sort, which keeps it.
void ContactTracker::SortKeys() {
  const auto high = [](const Keyed& k) { return static_cast<uint32_t>(k.first >> 32); };
  const auto low = [](const Keyed& k) { return static_cast<uint32_t>(k.first); };
  uint32_t highestHigh = 0;
  uint32_t highestLow = 0;
  // Bodies at rest on one ground come in the order of their slots: nothing
  // to sort.
  bool sorted = true;
  for (size_t i = 0; i < order_.size(); ++i) {
    highestHigh = std::max(highestHigh, high(order_[i]));
    highestLow = std::max(highestLow, low(order_[i]));
    sorted &= i == 0 || order_[i - 1].first <= order_[i].first;
  }
  if (sorted) return;
  const size_t n = order_.size();
  if (std::max(highestHigh, highestLow) > 4 * n + 256) {
    // The positions are unique and ascend within a key: sorting the pairs
    // keeps equal keys in the order they were added.
    std::sort(order_.begin(), order_.end());
    return;
  }
  // Room grown with the touches' own, so that warming up allocates no more
  // often than they do: the buckets are at most 4n + 257.
  sortScratch_.reserve(order_.capacity());
  bucketStart_.reserve(4 * order_.capacity() + 258);
  sortScratch_.resize(n);
  CountingPass(order_, sortScratch_, highestLow + 1, bucketStart_, low);
  CountingPass(sortScratch_, order_, highestHigh + 1, bucketStart_, high);
}

// Touches are sorted through packed keys and never moved: moving the keys is
// far cheaper than moving the touches with their points. Equal keys keep the
// order they were seen in, so the union of a pair's points is the same on
// every run.
void ContactTracker::SortAndMerge() {
  order_.clear();
  for (size_t i = 0; i < current_.size(); ++i) {
    order_.emplace_back(PackedKey(current_[i]), static_cast<uint32_t>(i));
  }
  SortKeys();
  currentSorted_.clear();
  for (size_t k = 0; k < order_.size(); ++k) {
    if (k > 0 && order_[k - 1].first == order_[k].first) {
      Touch& kept = current_[currentSorted_.back().second];
      const Touch& t = current_[order_[k].second];
      for (uint8_t p = 0; p < t.pointCount && kept.pointCount < kept.points.size(); ++p) {
        kept.points[kept.pointCount++] = t.points[p];
      }
      continue;
    }
    currentSorted_.push_back(order_[k]);
  }
}

void ContactTracker::Emit(ContactEvent& e, const Touch& t, ContactEvent::Kind kind, bool withPoints) {
  // Field by field: a whole fresh event first would write each one twice.
  e.kind = kind;
  e.a = t.a;
  e.b = t.b;
  e.userA = t.userA;
  e.userB = t.userB;
  if (withPoints && !t.trigger) {
    e.points = t.points;
    e.pointCount = t.pointCount;
  } else {
    e.points = {};
    e.pointCount = 0;
  }
}

template <class Visit>
void ContactTracker::Walk(const StampOf& stampOf, Visit&& visit) const {
  const auto stillLive = [&](const Touch& t) {
    return stampOf(t.a.index) == t.stampA && stampOf(t.b.index) == t.stampB;
  };
  const size_t before = previousSorted_.size();
  const size_t now = currentSorted_.size();
  size_t i = 0;
  size_t j = 0;
  while (i < before || j < now) {
    const Touch* last = i < before ? &previous_[previousSorted_[i].second] : nullptr;
    const Touch* seen = j < now ? &current_[currentSorted_[j].second] : nullptr;
    const bool takePrev = !seen || (last && previousSorted_[i].first < currentSorted_[j].first);
    const bool takeCur = !last || (seen && currentSorted_[j].first < previousSorted_[i].first);
    if (takePrev) {
      if (stillLive(*last)) visit(*last, Exit(last->trigger), false);
      ++i;
    } else if (takeCur) {
      visit(*seen, Enter(seen->trigger), true);
      ++j;
    } else {
      visit(*seen, SameLives(*last, *seen) ? Stay(seen->trigger) : Enter(seen->trigger), true);
      ++i;
      ++j;
    }
  }
}

// The walk goes in (a, b) order and notes each event small; counting the
// kinds then places each event straight at its (kind, a, b) position, without
// a comparison sort or a second copy of the events.
void ContactTracker::Finish(std::vector<ContactEvent>& events, const StampOf& stampOf) {
  SortAndMerge();
  outcomes_.clear();
  Walk(stampOf, [&](const Touch& t, ContactEvent::Kind kind, bool withPoints) {
    outcomes_.push_back({&t, kind, withPoints});
  });
  constexpr size_t kKinds = 6;
  std::array<size_t, kKinds + 1> start{};
  for (const Outcome& o : outcomes_) ++start[static_cast<size_t>(o.kind) + 1];
  for (size_t k = 1; k <= kKinds; ++k) start[k] += start[k - 1];
  events.resize(outcomes_.size());
  for (const Outcome& o : outcomes_) Emit(events[start[static_cast<size_t>(o.kind)]++], *o.touch, o.kind, o.withPoints);
  // (kind, a, b) is unique within a step, so this order is total.
  previous_.swap(current_);
  previousSorted_.swap(currentSorted_);
}

void ContactTracker::Clear() {
  current_.clear();
  currentSorted_.clear();
  previous_.clear();
  previousSorted_.clear();
}

}  // namespace engine::physics
