#include "engine/physics/SweepBroadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine::physics {

struct SweepBroadphase::Proxy : btBroadphaseProxy {
  // The bounds the pair cache was last brought up to date with; the
  // current ones are btBroadphaseProxy's.
  btVector3 pairedMin{0, 0, 0};
  btVector3 pairedMax{0, 0, 0};
  size_t orderIndex = 0;  // in movers_ or fixed_
  bool fixed = false;
  bool dirty = false;  // the current bounds differ from the paired ones
  bool fresh = false;  // not paired with anything yet
};

namespace {

bool Same(const btVector3& a, const btVector3& b) { return a.x() == b.x() && a.y() == b.y() && a.z() == b.z(); }

bool Meet(const btVector3& minA, const btVector3& maxA, const btVector3& minB, const btVector3& maxB) {
  return minA.x() <= maxB.x() && minB.x() <= maxA.x() && minA.y() <= maxB.y() && minB.y() <= maxA.y() &&
         minA.z() <= maxB.z() && minB.z() <= maxA.z();
}

constexpr btScalar kInfinity = std::numeric_limits<btScalar>::infinity();

}  // namespace

SweepBroadphase::SweepBroadphase() = default;
SweepBroadphase::~SweepBroadphase() = default;

SweepBroadphase::Proxy* SweepBroadphase::NewProxy() {
  if (!free_.empty()) {
    Proxy* p = free_.back();
    free_.pop_back();
    return p;
  }
  pool_.push_back(std::make_unique<Proxy>());
  return pool_.back().get();
}

void SweepBroadphase::MarkDirty(Proxy& p) {
  p.dirty = true;
  ++dirtyCount_;
  if (p.fixed) fixedChanged_ = true;
}

btBroadphaseProxy* SweepBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int, void* userPtr,
                                                int collisionFilterGroup, int collisionFilterMask, btDispatcher*) {
  Proxy& p = *NewProxy();
  p.m_clientObject = userPtr;
  p.m_collisionFilterGroup = collisionFilterGroup;
  p.m_collisionFilterMask = collisionFilterMask;
  // Ids grow with creation, as Bullet's own broadphases give them: the
  // cache puts the lower id first, so the bodies of a pair keep their order.
  p.m_uniqueId = ++nextUid_;
  p.m_aabbMin = aabbMin;
  p.m_aabbMax = aabbMax;
  const auto* object = static_cast<const btCollisionObject*>(userPtr);
  p.fixed = object && object->isStaticObject();
  // Empty: overlapping nothing, the proxy is paired with all it meets.
  p.pairedMin = btVector3(kInfinity, kInfinity, kInfinity);
  p.pairedMax = btVector3(-kInfinity, -kInfinity, -kInfinity);
  p.fresh = true;
  p.dirty = false;
  MarkDirty(p);
  std::vector<Proxy*>& order = p.fixed ? fixed_ : movers_;
  p.orderIndex = order.size();
  order.push_back(&p);
  return &p;
}

void SweepBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  auto& p = static_cast<Proxy&>(*proxy);
  pairs_.removeOverlappingPairsContainingProxy(&p, dispatcher);
  std::vector<Proxy*>& order = p.fixed ? fixed_ : movers_;
  assert(order[p.orderIndex] == &p && "destroyProxy: the proxy is not one of this broadphase's");
  // The next sort puts the moved proxy back in its place.
  order[p.orderIndex] = order.back();
  order[p.orderIndex]->orderIndex = p.orderIndex;
  order.pop_back();
  if (p.dirty) --dirtyCount_;
  if (p.fixed) fixedChanged_ = true;
  p.m_clientObject = nullptr;
  p.dirty = p.fresh = false;
  free_.push_back(&p);
}

void SweepBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                              btDispatcher*) {
  auto& p = static_cast<Proxy&>(*proxy);
  p.m_aabbMin = aabbMin;
  p.m_aabbMax = aabbMax;
  if (!p.dirty && !(Same(aabbMin, p.pairedMin) && Same(aabbMax, p.pairedMax))) MarkDirty(p);
}

void SweepBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void SweepBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                              const btVector3& aabbMin, const btVector3& aabbMax) {
  // The callback tests each object exactly; the bounds of the swept
  // segment are enough to choose them.
  btVector3 lo = rayFrom;
  btVector3 hi = rayFrom;
  lo.setMin(rayTo);
  hi.setMax(rayTo);
  aabbTest(lo + aabbMin, hi + aabbMax, rayCallback);
}

void SweepBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) {
  // Queries through Bullet's world are rare (overlap tests); a scan keeps
  // them right between steps, when the sorted order may be stale.
  for (const std::vector<Proxy*>* order : {&movers_, &fixed_}) {
    for (Proxy* p : *order) {
      if (Meet(aabbMin, aabbMax, p->m_aabbMin, p->m_aabbMax)) callback.process(p);
    }
  }
}

void SweepBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = aabbMax = btVector3(0, 0, 0);
  bool any = false;
  for (const std::vector<Proxy*>* order : {&movers_, &fixed_}) {
    for (const Proxy* p : *order) {
      if (!any) {
        aabbMin = p->m_aabbMin;
        aabbMax = p->m_aabbMax;
        any = true;
      }
      aabbMin.setMin(p->m_aabbMin);
      aabbMax.setMax(p->m_aabbMax);
    }
  }
}

void SweepBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (dirtyCount_ == 0) return;
  SortEntries(movers_, moverEntries_);
  if (fixedChanged_) SortEntries(fixed_, fixedEntries_);
  fixedChanged_ = false;
  // Ended pairs first: removal fills their places from the back of the
  // cache, and the new pairs then follow in sweep order.
  RemoveEndedPairs(dispatcher);
  if (!GridMovers()) SweepMovers();
  SweepMoversAgainstFixed();
  Commit(movers_);
  Commit(fixed_);
  for (Entry& e : fixedEntries_) {
    e.paired = e.now;
    e.dirty = false;
  }
  dirtyCount_ = 0;
}

void SweepBroadphase::SortEntries(std::vector<Proxy*>& order, Entries& entries) {
  entries.clear();
  size_t fresh = 0;
  for (Proxy* p : order) {
    const btVector3& lo = p->m_aabbMin;
    const btVector3& hi = p->m_aabbMax;
    // Bounds that are not a number meet nothing; sorted last, they never
    // stop the sweep early.
    const btScalar minX = std::isnan(lo.x()) ? kInfinity : lo.x();
    const btVector3& pairedLo = p->pairedMin;
    const btVector3& pairedHi = p->pairedMax;
    entries.push_back({{{minX, lo.y(), lo.z(), 0}, {hi.x(), hi.y(), hi.z(), 0}},
                       {{pairedLo.x(), pairedLo.y(), pairedLo.z(), 0}, {pairedHi.x(), pairedHi.y(), pairedHi.z(), 0}},
                       p,
                       p->m_uniqueId,
                       p->dirty});
    if (p->fresh) ++fresh;
  }
  const auto before = Before;
  if (fresh > 16) {
    // A batch of new proxies: far from sorted.
    std::sort(entries.begin(), entries.end(), before);
  } else {
    // A step moves bodies little: the order of the last step is nearly right.
    for (size_t i = 1; i < entries.size(); ++i) {
      // Most entries are in place already: they cost one comparison, not a
      // copy out and back.
      if (!before(entries[i], entries[i - 1])) continue;
      const Entry e = entries[i];
      size_t j = i;
      for (; j > 0 && before(e, entries[j - 1]); --j) entries[j] = entries[j - 1];
      entries[j] = e;
    }
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    order[i] = entries[i].proxy;
    order[i]->orderIndex = i;
  }
}

namespace {

// A box's corner as one register: the sweep tests thousands of candidate
// pairs a step, and the three axes' six comparisons take two this way.
using Lanes = btScalar __attribute__((vector_size(4 * sizeof(btScalar))));
using LaneMask = decltype(Lanes{} <= Lanes{});

Lanes Load(const btScalar (&corner)[4]) {
  Lanes lanes;
  std::memcpy(&lanes, corner, sizeof lanes);
  return lanes;
}

// Every lane's comparison held. The unused fourth lanes are 0 on both
// sides, so they always hold; a lane that is not a number never does, as
// with one comparison at a time.
bool AllHeld(LaneMask held) {
  uint64_t halves[2];
  static_assert(sizeof halves == sizeof held);
  std::memcpy(halves, &held, sizeof halves);
  return (halves[0] & halves[1]) == ~uint64_t{0};
}

}  // namespace

bool SweepBroadphase::Before(const Entry& a, const Entry& b) {
  return a.now.min[0] < b.now.min[0] || (a.now.min[0] == b.now.min[0] && a.uid < b.uid);
}

bool SweepBroadphase::Overlap(const Box& a, const Box& b) {
  return AllHeld((Load(a.min) <= Load(b.max)) & (Load(b.min) <= Load(a.max)));
}

// Without a branch per test: in a crowd most candidates fail somewhere.
bool SweepBroadphase::Began(const Entry& a, const Entry& b) {
  const bool touching = Overlap(a.now, b.now);
  const bool wasPaired = Overlap(a.paired, b.paired);
  return (a.dirty | b.dirty) & touching & !wasPaired;
}

void SweepBroadphase::PairIfNew(const Entry& a, const Entry& b) {
  if (Began(a, b)) pairs_.addOverlappingPair(a.proxy, b.proxy);
}

void SweepBroadphase::SweepMovers() {
  const Entries& e = moverEntries_;
  const size_t n = e.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n && e[j].now.min[0] <= e[i].now.max[0]; ++j) PairIfNew(e[i], e[j]);
  }
}

namespace {

// The column (or row) of the grid a coordinate falls in; coordinates
// outside the grid, infinite ones included, go to the nearest edge. It never
// decreases as the coordinate grows, so a range of coordinates lies in the
// range of cells between its ends' cells.
size_t GridIndex(btScalar v, btScalar low, btScalar inverse, size_t count) {
  const btScalar cell = std::min(static_cast<btScalar>(count - 1), std::max<btScalar>(0, (v - low) * inverse));
  return static_cast<size_t>(cell);
}

}  // namespace

bool SweepBroadphase::GridMovers() {
  const Entries& e = moverEntries_;
  grid_.columns = grid_.rows = 0;
  // Below this the sweep costs less than laying out the grid.
  constexpr size_t kFewMovers = 32;
  if (e.size() < kFewMovers) return false;
  btScalar lowX = e[0].now.min[0], highX = e[0].now.max[0], lowZ = e[0].now.min[2], highZ = e[0].now.max[2];
  btScalar width = 0;
  for (const Entry& a : e) {
    const Box& b = a.now;
    if (!std::isfinite(b.min[0]) || !std::isfinite(b.max[0]) || !std::isfinite(b.min[2]) || !std::isfinite(b.max[2]) ||
        b.max[0] < b.min[0] || b.max[2] < b.min[2]) {
      return false;
    }
    lowX = std::min(lowX, b.min[0]);
    highX = std::max(highX, b.max[0]);
    lowZ = std::min(lowZ, b.min[2]);
    highZ = std::max(highZ, b.max[2]);
    width = std::max({width, b.max[0] - b.min[0], b.max[2] - b.min[2]});
  }
  // Cells a little wider than the widest mover, so two movers that overlap
  // have their lower corners in the same or neighbouring cells, rounding
  // included; and no more cells than a few per mover however spread out the
  // movers are.
  double cell = std::max<double>(width * 1.05, 1e-3);
  const double cellsAtMost = 4.0 * static_cast<double>(e.size());
  double nx = std::floor((highX - lowX) / cell) + 1;
  double nz = std::floor((highZ - lowZ) / cell) + 1;
  if (nx * nz > cellsAtMost) {
    cell *= std::sqrt(nx * nz / cellsAtMost) * 1.01;
    nx = std::floor((highX - lowX) / cell) + 1;
    nz = std::floor((highZ - lowZ) / cell) + 1;
  }
  const auto columns = static_cast<size_t>(nx);
  const auto rows = static_cast<size_t>(nz);
  const auto inverse = static_cast<btScalar>(1.0 / cell);
  grid_ = {lowX, lowZ, inverse, columns, rows};
  // GridIndex's cells, for the finite bounds of movers.
  const auto cellOf = [&](const Box& b) {
    const auto x = std::min(columns - 1, static_cast<size_t>(std::max<btScalar>(0, (b.min[0] - lowX) * inverse)));
    const auto z = std::min(rows - 1, static_cast<size_t>(std::max<btScalar>(0, (b.min[2] - lowZ) * inverse)));
    return z * columns + x;
  };
  // A counting sort of the movers by the cell of their lower corner; filled
  // from the back so each cell keeps its movers in sweep order.
  // Each mover's cell is worked out once, for both passes.
  cellStart_.assign(columns * rows + 1, 0);
  moverCells_.resize(e.size());
  for (size_t i = 0; i < e.size(); ++i) {
    const auto c = static_cast<uint32_t>(cellOf(e[i].now));
    moverCells_[i] = c;
    ++cellStart_[c];
  }
  uint32_t total = 0;
  for (uint32_t& start : cellStart_) {
    total += start;
    start = total;
  }
  // The movers themselves, not their indices, go in the cells: the pairs
  // below then read each cell's movers from one run of memory.
  cellEntries_.resize(total);
  for (size_t i = e.size(); i-- > 0;) cellEntries_[--cellStart_[moverCells_[i]]] = e[i];
  const Entries& cells = cellEntries_;
  const auto within = [&](size_t c, size_t d) {
    for (uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
      const Entry& a = cells[k];
      for (uint32_t l = d == c ? k + 1 : cellStart_[d]; l < cellStart_[d + 1]; ++l) PairIfNew(a, cells[l]);
    }
  };
  // Each cell with itself and with half of its neighbours: every pair of
  // neighbouring cells is visited once.
  for (size_t z = 0; z < rows; ++z) {
    for (size_t x = 0; x < columns; ++x) {
      const size_t c = z * columns + x;
      if (cellStart_[c] == cellStart_[c + 1]) continue;
      within(c, c);
      if (x + 1 < columns) within(c, c + 1);
      if (z + 1 < rows) {
        if (x > 0) within(c, c + columns - 1);
        within(c, c + columns);
        if (x + 1 < columns) within(c, c + columns + 1);
      }
    }
  }
  return true;
}

void SweepBroadphase::SweepMoversAgainstFixed() {
  const Entries& m = moverEntries_;
  const Entries& f = fixedEntries_;
  // Each x-overlapping pair once: the static box starting inside the
  // mover's x range (ties included), or the mover starting inside the
  // static box's. Both lists are sorted, so each start index only grows.
  size_t start = 0;
  for (const Entry& a : m) {
    while (start < f.size() && f[start].now.min[0] < a.now.min[0]) ++start;
    for (size_t j = start; j < f.size() && f[j].now.min[0] <= a.now.max[0]; ++j) PairIfNew(a, f[j]);
  }
  start = 0;
  for (const Entry& b : f) {
    while (start < m.size() && m[start].now.min[0] <= b.now.min[0]) ++start;
    // The ground and the long walls span most of the sweep; the grid finds
    // the few movers near a wall without testing the rest.
    if (GridMoversAgainstFixed(b, m.size() - start)) continue;
    for (size_t j = start; j < m.size() && m[j].now.min[0] <= b.now.max[0]; ++j) PairIfNew(m[j], b);
  }
}

bool SweepBroadphase::GridMoversAgainstFixed(const Entry& fixed, size_t sweepCount) {
  const Grid& g = grid_;
  if (g.columns == 0) return false;
  const Box& b = fixed.now;
  // A mover meeting the box starts no further below its lower z than the
  // widest mover is wide; the double sum and the step down keep that bound
  // below every such mover's start however the floats round.
  const btScalar width = static_cast<btScalar>(1.0 / g.inverse);
  const auto lowestZ = static_cast<btScalar>(static_cast<double>(b.min[2]) - 2.0 * width);
  const size_t z0 = GridIndex(std::nextafter(lowestZ, -kInfinity), g.lowZ, g.inverse, g.rows);
  const size_t z1 = GridIndex(b.max[2], g.lowZ, g.inverse, g.rows);
  const size_t x0 = GridIndex(b.min[0], g.lowX, g.inverse, g.columns);
  const size_t x1 = GridIndex(b.max[0], g.lowX, g.inverse, g.columns);
  // An empty or not-a-number box: the sweep deals with it as ever.
  if (x1 < x0 || z1 < z0) return false;
  // A row's cells are one run of cellEntries_.
  size_t count = 0;
  for (size_t z = z0; z <= z1; ++z) count += cellStart_[z * g.columns + x1 + 1] - cellStart_[z * g.columns + x0];
  if (count >= sweepCount) return false;
  fixedHits_.clear();
  for (size_t z = z0; z <= z1; ++z) {
    for (uint32_t k = cellStart_[z * g.columns + x0]; k < cellStart_[z * g.columns + x1 + 1]; ++k) {
      const Entry& a = cellEntries_[k];
      // The sweep's own choice of movers, then its test.
      if (b.min[0] < a.now.min[0] && a.now.min[0] <= b.max[0] && Began(a, fixed)) fixedHits_.push_back(a);
    }
  }
  // The sweep adds a box's pairs in its order of the movers.
  std::sort(fixedHits_.begin(), fixedHits_.end(), Before);
  for (const Entry& a : fixedHits_) pairs_.addOverlappingPair(a.proxy, fixed.proxy);
  return true;
}

void SweepBroadphase::RemoveEndedPairs(btDispatcher* dispatcher) {
  btBroadphasePairArray& cached = pairs_.getOverlappingPairArray();
  // From the back: a removal moves the last pair, already kept, into the
  // freed place.
  for (int i = cached.size() - 1; i >= 0; --i) {
    auto* a = static_cast<Proxy*>(cached[i].m_pProxy0);
    auto* b = static_cast<Proxy*>(cached[i].m_pProxy1);
    if (!a->dirty && !b->dirty) continue;
    if (Meet(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax)) continue;
    pairs_.removeOverlappingPair(a, b, dispatcher);
  }
}

void SweepBroadphase::Commit(std::vector<Proxy*>& order) {
  for (Proxy* p : order) {
    if (!p->dirty) continue;
    p->pairedMin = p->m_aabbMin;
    p->pairedMax = p->m_aabbMax;
    p->dirty = p->fresh = false;
  }
}

}  // namespace engine::physics
