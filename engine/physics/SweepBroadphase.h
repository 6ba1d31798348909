#pragma once

// Internal to engine/physics: the broadphase of the world's Bullet bodies.

#include <BulletCollision/BroadphaseCollision/btBroadphaseInterface.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::physics {

// Sort and sweep along x, made for a crowd whose bodies all move every step.
//
// The pair cache holds exactly the pairs whose bounds overlap (touching
// counts) and that the cache's filter accepts, as of the last
// calculateOverlappingPairs; the world calls it once a step, after the
// bounds are refreshed. Between two calls, setAabb only records the bounds.
// Each call looks only at proxies whose bounds changed since the last one:
// it adds a pair when the two start to overlap and removes it when they part,
// so a pair that lasts costs neither a lookup nor a filter call.
//
// Proxies of static objects (CF_STATIC_OBJECT when created) are never paired
// with each other: the world's filter drops those pairs anyway.
//
// The order pairs are added in depends only on the current bounds and the
// proxies' ids (given in creation order), never on the history of the sweep.
class SweepBroadphase : public btBroadphaseInterface {
 public:
  SweepBroadphase();
  ~SweepBroadphase() override;
  SweepBroadphase(const SweepBroadphase&) = delete;
  SweepBroadphase& operator=(const SweepBroadphase&) = delete;

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;

  // Both visit every proxy whose bounds meet the query's, current bounds
  // included: a query right after a move sees the move.
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
               const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;

  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

  btOverlappingPairCache* getOverlappingPairCache() override { return &pairs_; }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return &pairs_; }

  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void printStats() override {}

 private:
  struct Proxy;
  // Corners of four lanes, the fourth always 0, so each loads and compares
  // as one register.
  struct alignas(4 * sizeof(btScalar)) Box {
    btScalar min[4];
    btScalar max[4];
  };
  // A proxy as the sweep reads it, copied once a call so the sweep walks one
  // dense array.
  struct Entry {
    Box now;     // a lower x that is not a number reads as infinity
    Box paired;  // empty (nothing overlaps it) until first paired
    Proxy* proxy;
    int uid;
    bool dirty;
  };
  using Entries = std::vector<Entry>;
  // The sweep's order: by lower x bound, then by id.
  static bool Before(const Entry& a, const Entry& b);
  static bool Overlap(const Box& a, const Box& b);
  // The pair's bounds overlap now and did not at the last sweep; pairs that
  // lasted are in the cache already, or its filter turned them down.
  static bool Began(const Entry& a, const Entry& b);

  Proxy* NewProxy();
  void MarkDirty(Proxy& p);
  // Copies the proxies of `order` into `entries`, sorts them by their
  // lower x bound, and writes the order back.
  void SortEntries(std::vector<Proxy*>& order, Entries& entries);
  // Adds the pair when its bounds have just come to overlap.
  void PairIfNew(const Entry& a, const Entry& b);
  // Pairs among the movers through a grid over x and z whose cells are as
  // wide as the widest mover: each mover meets only the movers of its own
  // and the neighbouring cells. False, having done nothing, when the bounds
  // make no grid worth it (few movers, or bounds that are not finite).
  bool GridMovers();
  // The same by the sweep along x alone.
  void SweepMovers();
  void SweepMoversAgainstFixed();
  // Pairs `fixed` with the movers whose lower x lies in (its lower x, its
  // upper x], in sweep order, reading only the movers' grid cells the box
  // covers. False, having done nothing, when that is not fewer movers than
  // `sweepCount`, the most the sweep would look at.
  bool GridMoversAgainstFixed(const Entry& fixed, size_t sweepCount);
  void RemoveEndedPairs(btDispatcher* dispatcher);
  void Commit(std::vector<Proxy*>& order);

  btHashedOverlappingPairCache pairs_;
  std::vector<std::unique_ptr<Proxy>> pool_;  // every proxy ever made, for reuse
  std::vector<Proxy*> free_;
  // The proxies in the order of the last sort: moving (dynamic and
  // kinematic) ones, and static ones.
  std::vector<Proxy*> movers_;
  std::vector<Proxy*> fixed_;
  Entries moverEntries_;
  Entries fixedEntries_;
  std::vector<uint32_t> cellStart_;   // GridMovers' cells: where each starts in cellEntries_
  Entries cellEntries_;               // moverEntries_ by cell, in sweep order within each
  std::vector<uint32_t> moverCells_;  // the cell of each of moverEntries_
  // How GridMovers laid out its cells this call; none when it did not.
  struct Grid {
    btScalar lowX = 0;
    btScalar lowZ = 0;
    btScalar inverse = 0;
    size_t columns = 0;
    size_t rows = 0;
  };
  Grid grid_;
  Entries fixedHits_;  // GridMoversAgainstFixed's new pairs, to be put in sweep order
  size_t dirtyCount_ = 0;
  bool fixedChanged_ = true;  // fixedEntries_ are out of date
  int nextUid_ = 0;
};

}  // namespace engine::physics
