/*
 * Checks two services of a Scene: finding a system by type, and handing over the objects whose
 * pose changed. Lookups are remembered, so the tests ask before and after systems are added and
 * while the scene is being torn down, when a remembered answer would be wrong. The pose test
 * drains the queue repeatedly to see what each drain returns and resets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"

namespace engine {
namespace {

class Mirror : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
};

// Derives from Mirror, so a lookup for Mirror may be answered by one of these.
class FineMirror : public Mirror {
 public:
  using Mirror::Mirror;
};

class Sound : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
};

// A system that, going away with its scene, asks for another one: it must
// be told the truth, not a remembered answer about a system already gone.
class Watcher : public SceneSystem {
 public:
  Watcher(Scene& scene, bool& askedAfterMirrorWent) : SceneSystem(scene), askedAfterMirrorWent_(askedAfterMirrorWent) {}
  // The base class part is still whole while this body runs, so scene() can be used here.
  ~Watcher() override { askedAfterMirrorWent_ = scene().GetSystem<Mirror>() == nullptr; }

 private:
  // Refers to a variable of the test, which has to outlive the scene so the result can be read
  // afterwards.
  bool& askedAfterMirrorWent_;
};

class SceneSystemsTest : public ::testing::Test {
 protected:
  // Set up before each test body and torn down after it, so the scenes made there live entirely
  // within it.
  ScopedEngineContext context_;
};

TEST_F(SceneSystemsTest, ASystemAddedAfterAMissIsFound) {
  Scene scene("Systems");
  EXPECT_EQ(scene.GetSystem<Mirror>(), nullptr);
  scene.AddSystem(std::make_unique<Sound>(scene));
  // Adding Sound does not change the answer, so a miss may be remembered again just before the
  // matching system arrives.
  EXPECT_EQ(scene.GetSystem<Mirror>(), nullptr);
  auto mirror = std::make_unique<FineMirror>(scene);
  // Taken before the move, because the unique_ptr is empty afterwards.
  FineMirror* added = mirror.get();
  scene.AddSystem(std::move(mirror));
  EXPECT_EQ(scene.GetSystem<Mirror>(), added);
  EXPECT_EQ(scene.GetSystem<FineMirror>(), added);
  EXPECT_NE(scene.GetSystem<Sound>(), nullptr);
}

TEST_F(SceneSystemsTest, TheFirstMatchingSystemAnswersEveryTime) {
  Scene scene("Systems");
  auto first = std::make_unique<Mirror>(scene);
  Mirror* firstAdded = first.get();
  scene.AddSystem(std::move(first));
  EXPECT_EQ(scene.GetSystem<Mirror>(), firstAdded);
  // A second match added later must not displace the first, whether the answer is remembered or
  // searched for again.
  scene.AddSystem(std::make_unique<FineMirror>(scene));
  EXPECT_EQ(scene.GetSystem<Mirror>(), firstAdded);
  EXPECT_EQ(scene.GetSystem<Mirror>(), firstAdded);
}

TEST_F(SceneSystemsTest, ASystemGoingWithItsSceneIsNotAnsweredFromMemory) {
  bool askedAfterMirrorWent = false;
  {
    // The inner block ends the scene's life before the flag is checked. Mirror is added before
    // Watcher and is expected to be gone when Watcher's destructor asks.
    Scene scene("Systems");
    scene.AddSystem(std::make_unique<Mirror>(scene));
    scene.AddSystem(std::make_unique<Watcher>(scene, askedAfterMirrorWent));
    ASSERT_NE(scene.GetSystem<Mirror>(), nullptr);  // remembered now
  }
  EXPECT_TRUE(askedAfterMirrorWent);
}

TEST_F(SceneSystemsTest, DrainingIntoAListHandsOverTheQueue) {
  Scene scene("Poses");
  GameObject& a = scene.CreateObject("A");
  GameObject& b = scene.CreateObject("B");
  a.SetPoseListener(true);
  b.SetPoseListener(true);
  std::vector<Handle<GameObject>> drained{Handle<GameObject>(b)};  // replaced, not appended to
  a.transform().SetPosition({1, 0, 0});
  // Only a has moved, so the b placed in the list beforehand must have disappeared.
  scene.TakePoseChanges(drained);
  ASSERT_EQ(drained.size(), 1u);
  EXPECT_EQ(drained[0].Get(), &a);
  a.transform().SetPosition({2, 0, 0});  // queued again: the drain cleared its mark
  b.transform().SetPosition({2, 0, 0});
  const std::vector<Handle<GameObject>> next = scene.TakePoseChanges();
  ASSERT_EQ(next.size(), 2u);
  EXPECT_TRUE(scene.TakePoseChanges().empty());
}

}  // namespace
}  // namespace engine
