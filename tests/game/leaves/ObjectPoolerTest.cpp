/*
 * Checks the pool that hands out reusable scene copies by tag, both plain objects and particle
 * effects. Each test builds its own pool in a fresh scene through MakePool, with rows made by Row,
 * then asks for copies and changes their state directly. What counts as free differs between the
 * two kinds: an object goes by its own active flag, a particle copy by whether its effect and
 * those of its children still live.
 */
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "game/leaves/ObjectPooler.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class ObjectPoolerTest : public testing_support::GameFixture {
 protected:
  ObjectPooler& MakePool(std::vector<ObjectPoolItem> rows) {
    engine->ResetScene("pool");
    auto* pool = scene().CreateObject("Pool").AddComponent<ObjectPooler>();
    // The rows must be set before the frame below runs, since that frame makes the copies from
    // them.
    pool->itemsToPool = std::move(rows);
    Frames(1);  // the pool fills on its first frame
    return *pool;
  }
  ObjectPoolItem Row(const char* name, int amount, bool expand, bool particles = false) {
    return {engine::Assets::Get().LoadTemplate(name), amount, expand, particles};
  }
};

TEST_F(ObjectPoolerTest, FillsRowByRowAndHandsOutInactiveCopiesByTag) {
  ObjectPooler& pool = MakePool({Row("Leaf", 3, false), Row("Ripple", 2, false, true)});
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
  EXPECT_EQ(pool.pooledParticles.size(), 2u);
  engine::GameObject* a = pool.GetPooledObject("Leaf");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, pool.pooledObjects[0].Get());
  a->SetActive(true);
  EXPECT_EQ(pool.GetPooledObject("Leaf"), pool.pooledObjects[1].Get());
  EXPECT_TRUE(pool.IsActiveObjectAvailable("Leaf"));
  pool.MakeObjectInactive("Leaf");
  EXPECT_FALSE(pool.IsActiveObjectAvailable("Leaf"));
  EXPECT_EQ(pool.GetPooledObject("Player"), nullptr);  // no template carries it
  EXPECT_EQ(pool.GetPooledObject("NoSuchTag"), nullptr);
  EXPECT_EQ(pool.pooledObjects.size(), 3u);
}

// Both rows start empty, so there is no copy to hand out. The first matching row may not grow, and
// the pool must look past it to the second; the copy made there comes back inactive and stays in
// the pool.
TEST_F(ObjectPoolerTest, GrowsFromTheFirstExpandableRow) {
  ObjectPooler& pool = MakePool({Row("Leaf", 0, false), Row("Leaf", 0, true)});
  EXPECT_TRUE(pool.pooledObjects.empty());
  engine::GameObject* made = pool.GetPooledObject("Leaf");
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->ActiveSelf());
  EXPECT_EQ(pool.pooledObjects.size(), 1u);
}

// The leaf's own flag is on, so it is not free, yet the closed parent keeps it inactive in the
// scene, so it does not count as active either. MakeObjectInactive passes it over and the flag
// stays on.
TEST_F(ObjectPoolerTest, ACopyInactiveOnlyThroughItsParentIsNeitherFreeNorActive) {
  ObjectPooler& pool = MakePool({Row("Leaf", 1, false)});
  engine::GameObject* leaf = pool.pooledObjects[0].Get();
  engine::GameObject& parent = scene().CreateObject("Closed");
  parent.SetActive(false);
  leaf->SetActive(true);
  leaf->transform().SetParent(&parent.transform());
  EXPECT_EQ(pool.GetPooledObject("Leaf"), nullptr);
  EXPECT_FALSE(pool.IsActiveObjectAvailable("Leaf"));
  pool.MakeObjectInactive("Leaf");
  EXPECT_TRUE(leaf->ActiveSelf());
}

TEST_F(ObjectPoolerTest, AParticleCopyIsFreeAgainOnceItsEffectDies) {
  ObjectPooler& pool = MakePool({Row("Ripple", 1, false, true)});
  auto* ripple = pool.GetPooledParticle("Ripple");
  ASSERT_NE(ripple, nullptr);
  ripple->Play();
  EXPECT_EQ(pool.GetPooledParticle("Ripple"), nullptr);
  Seconds(2);
  EXPECT_EQ(pool.GetPooledParticle("Ripple"), ripple);
}

TEST_F(ObjectPoolerTest, AParticleCopyStaysTakenWhileAChildEffectLives) {
  ObjectPooler& pool = MakePool({Row("Ripple", 1, false, true)});
  auto* ripple = pool.GetPooledParticle("Ripple");
  ASSERT_NE(ripple, nullptr);
  engine::GameObject& spark = scene().CreateObject("Spark");
  spark.transform().SetParent(&ripple->transform(), false);
  auto* trail = spark.AddComponent<engine::render::ParticleSystem>();
  trail->looping = false;
  // Outlasts the ripple: after 1 s the ripple is dead but the trail still holds the copy, and
  // after 3.5 s both are gone.
  trail->startLifetime = 3;
  trail->burstCount = 5;
  trail->Play();
  trail->Stop();  // the burst keeps flying

  Seconds(1);
  EXPECT_FALSE(ripple->IsAlive());
  EXPECT_EQ(pool.GetPooledParticle("Ripple"), nullptr);
  Seconds(2.5f);
  EXPECT_EQ(pool.GetPooledParticle("Ripple"), ripple);
}

}  // namespace
}  // namespace game
