/*
 * Lays out fields of static leaves, combines them into batches and checks the instance groups that
 * later frames draw. Each leaf holds one slot in its group, in child order, and keeps it: a change
 * to the leaf rewrites the slot's pose or colour, and a leaf that is hidden, gone or given another
 * batch id leaves a slot with colour 0. The tests change something, run a frame so that the change
 * reaches the group, and then read the group again.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/render/Overlay.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::render {
namespace {

using StaticBatchTest = RenderFixture;

TEST_F(StaticBatchTest, ABatchedFieldIsOneInstancedGroupWithEachLeafsPoseAndColour) {
  GameObject& area = MakeLeafField(250);
  CombineStaticBatches(area);
  const DrawList& list = Frame();

  EXPECT_TRUE(list.items.empty()) << "batched leaves are not drawn one by one";
  ASSERT_EQ(list.instanced.size(), 1u);
  const InstanceGroup& g = *list.instanced[0];
  ASSERT_EQ(g.instances.size(), 250u);
  EXPECT_EQ(g.visible, 250u);
  // Leaf 249 sits in column 49 of row 2, so x is 49 * 0.4 = 19.6 and z is 2 * 0.4 = 0.8; leaf 13
  // has a red of (13 % 7) / 7 = 6 / 7.
  for (size_t i : {0u, 13u, 249u}) {
    const InstanceData& d = g.instances[i];
    EXPECT_FLOAT_EQ(d.rows[0].w, static_cast<float>(i % 100) * 0.4f) << "x of leaf " << i;
    EXPECT_FLOAT_EQ(d.rows[2].w, static_cast<float>(i / 100) * 0.4f) << "z of leaf " << i;
    EXPECT_EQ(d.color, PackRgba8(static_cast<float>(i % 7) / 7.0f, 0.5f, 0.2f, 1)) << "colour of leaf " << i;
  }
}

TEST_F(StaticBatchTest, ACollectedLeafHidesOnlyItsOwnSlot) {
  GameObject& area = MakeLeafField(300);
  CombineStaticBatches(area);
  Frame();
  world().List().instanced[0]->ClearDirty();  // as the GPU upload does

  Transform* leaf = area.transform().Child(120);
  leaf->SetParent(nullptr, true);
  leaf->gameObject().SetActive(false);
  const InstanceGroup& g = *Frame().instanced[0];

  EXPECT_EQ(g.visible, 299u);
  // The leaves have an alpha of 1, so a shown one never packs to 0 and the value is free to mark a
  // hidden slot.
  EXPECT_EQ(g.instances[120].color, 0u);
  EXPECT_NE(g.instances[119].color, 0u);
  // The dirty range is half open: 120 up to but not including 121.
  EXPECT_EQ(g.dirtyBegin, 120u);
  EXPECT_EQ(g.dirtyEnd, 121u) << "one changed slot uploads one instance";
}

TEST_F(StaticBatchTest, ALeafThatMovesWithinItsBatchIsReposed) {
  GameObject& area = MakeLeafField(10);
  CombineStaticBatches(area);
  Frame();
  area.transform().Child(4)->SetLocalPosition({0, 3, 0});
  const InstanceGroup& g = *Frame().instanced[0];
  EXPECT_FLOAT_EQ(g.instances[4].rows[1].w, 3.0f);
}

TEST_F(StaticBatchTest, ANewLayoutReplacesTheOldBatch) {
  GameObject& area = MakeLeafField(50);
  CombineStaticBatches(area);
  Frame();
  // A level reset: every leaf off, then laid out again and batched anew.
  for (Transform* t : area.transform().Children()) t->gameObject().SetActive(false);
  // No frame runs between off and on, so the new batch must take over from the old one within a
  // single frame.
  for (Transform* t : area.transform().Children()) t->gameObject().SetActive(true);
  CombineStaticBatches(area);
  const DrawList& list = Frame();
  EXPECT_EQ(world().BatchCount(), 1u);
  ASSERT_EQ(list.instanced.size(), 1u);
  EXPECT_EQ(list.instanced[0]->visible, 50u);
  EXPECT_TRUE(list.items.empty());
}

TEST_F(StaticBatchTest, AFullLevelOfLeavesTakesAFewDrawCalls) {
  // Three areas of 5,000 leaves and the yard around them.
  for (int a = 0; a < 3; ++a) CombineStaticBatches(MakeLeafField(5000));
  MakeShape("Ground", "Cube");
  MakeShape("Machine", "Cube");
  const DrawList& list = Frame();
  // What is left after taking off one call per run of single items is the cost of the batches.
  size_t leafCalls = list.MainPassDrawCalls() - list.runs.size();
  EXPECT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.runs.size(), 1u) << "two cubes, one instanced call";
  EXPECT_LE(leafCalls, 16u);
  size_t shown = 0;
  for (const InstanceGroup* g : list.instanced) shown += g->visible;
  EXPECT_EQ(shown, 15000u);
}

TEST_F(StaticBatchTest, NonStaticRenderersUnderTheRootStayIndividualItems) {
  GameObject& area = MakeLeafField(5);
  MeshRenderer& gate = MakeShape("Gate", "Cube", &area.transform());
  CombineStaticBatches(area);
  const DrawList& list = Frame();
  ASSERT_EQ(list.items.size(), 1u);
  EXPECT_EQ(list.items[0].mesh, Mesh::BuiltIn("Cube").get());
  EXPECT_EQ(gate.StaticBatchId(), 0u);
}

TEST_F(StaticBatchTest, ARendererSwitchedOffOnItsOwnHidesItsSlotUntilSwitchedOn) {
  GameObject& area = MakeLeafField(20);
  CombineStaticBatches(area);
  Frame();
  auto* renderer = area.transform().Child(7)->gameObject().GetComponent<MeshRenderer>();
  renderer->SetEnabled(false);
  EXPECT_EQ(Frame().instanced[0]->instances[7].color, 0u);
  EXPECT_EQ(world().List().instanced[0]->visible, 19u);
  renderer->SetEnabled(true);
  EXPECT_NE(Frame().instanced[0]->instances[7].color, 0u);
  EXPECT_EQ(world().List().instanced[0]->visible, 20u);
}

TEST_F(StaticBatchTest, MovingTheAreaReposesEveryLeafUnderIt) {
  GameObject& area = MakeLeafField(150);
  CombineStaticBatches(area);
  Frame();
  area.transform().SetPosition({0, 2, 0});
  const InstanceGroup& g = *Frame().instanced[0];
  // The leaves' own local positions did not change; the world y of 0 + 2 = 2 comes from the
  // parent.
  for (size_t i : {0u, 99u, 149u}) EXPECT_FLOAT_EQ(g.instances[i].rows[1].w, 2.0f) << "leaf " << i;
}

TEST_F(StaticBatchTest, ABatchWhoseLeavesAreAllDestroyedIsDropped) {
  GameObject& area = MakeLeafField(30);
  CombineStaticBatches(area);
  Frame();
  Transform* first = area.transform().Child(0);
  scene().Destroy(first->gameObject());
  Frame();
  const InstanceGroup& g = *Frame().instanced[0];
  // The slot of a destroyed leaf is blanked, not removed, so the other 29 keep their indexes.
  EXPECT_EQ(g.instances[0].color, 0u);
  EXPECT_EQ(g.visible, 29u);
  scene().Destroy(area);
  Frame();
  Frame();
  EXPECT_EQ(world().BatchCount(), 0u);
}

TEST_F(StaticBatchTest, ALeafGivenItsOldBatchBackIsShownByItAgain) {
  GameObject& area = MakeLeafField(10);
  uint32_t id = CombineStaticBatches(area);
  Frame();
  auto* renderer = area.transform().Child(3)->gameObject().GetComponent<MeshRenderer>();
  renderer->SetStaticBatchId(id + 1000);  // no batch of that id: drawn one by one
  EXPECT_EQ(Frame().instanced[0]->instances[3].color, 0u);
  renderer->SetStaticBatchId(id);
  EXPECT_NE(Frame().instanced[0]->instances[3].color, 0u);
  EXPECT_EQ(world().List().instanced[0]->visible, 10u);
}

// Frames of mixed changes (leaves switched off and on, moved, their area
// moved); after each, every slot holds what a batch built from scratch
// would hold.
TEST_F(StaticBatchTest, SlotsAfterManyChangesMatchABatchBuiltAfresh) {
  GameObject& area = MakeLeafField(120);
  const uint32_t id = CombineStaticBatches(area);
  Frame();
  std::vector<Transform*> leaves(area.transform().Children());
  for (int frame = 0; frame < 12; ++frame) {
    // The step grows from 5 to 16 over the frames, which varies the leaves touched and the mix of
    // changes. As 37 and 120 share no factor, the steps of one frame land on different leaves. In
    // frame 0, k = 0 switches leaf 0 off, k = 5 raises leaf 185 % 120 = 65, k = 10 disables the
    // renderer of leaf 10 and k = 15 sets the rotation of leaf 75.
    for (size_t k = 0; k < leaves.size(); k += 5 + static_cast<size_t>(frame)) {
      Transform* t = leaves[(k * 37 + static_cast<size_t>(frame)) % leaves.size()];
      switch ((k + static_cast<size_t>(frame)) % 4) {
        case 0:
          t->gameObject().SetActive(!t->gameObject().ActiveSelf());
          break;
        case 1:
          t->SetLocalPosition(t->LocalPosition() + glm::vec3(0, 0.1f, 0));
          break;
        case 2: {
          auto* r = t->gameObject().GetComponent<MeshRenderer>();
          r->SetEnabled(!r->Enabled());
          break;
        }
        default:
          t->SetLocalRotation(glm::quat(glm::vec3(0, 0.1f * static_cast<float>(frame), 0)));
          break;
      }
    }
    // Frames 3, 7 and 11 move the area too, which changes the world pose of leaves that were not
    // touched themselves.
    if (frame % 4 == 3) area.transform().SetPosition({0, 0, static_cast<float>(frame)});
    const InstanceGroup& g = *Frame().instanced[0];
    std::vector<MeshRenderer*> all;
    // Switched-off leaves must be in the list as well, or the fresh batch would have fewer slots
    // than the drawn one.
    area.GetComponentsInChildren(all, true);
    const InstanceData* got = g.instances.data();
    const size_t gotVisible = g.visible;
    // Copied before the second batch is made over the same renderers, so that nothing it does can
    // alter the drawn values being compared.
    std::vector<InstanceData> copy(got, got + g.instances.size());
    // Built from the same renderers in the same order, it gives each the slot
    // it already has in the drawn batch.
    StaticBatch fresh(id, all);
    ASSERT_EQ(fresh.Groups()[0].instances.size(), copy.size());
    EXPECT_EQ(fresh.Groups()[0].visible, gotVisible) << "frame " << frame;
    for (size_t i = 0; i < copy.size(); ++i) {
      const InstanceData& want = fresh.Groups()[0].instances[i];
      ASSERT_EQ(copy[i].color, want.color) << "slot " << i << " in frame " << frame;
      // A hidden slot keeps its last pose; only shown ones must be current.
      if (want.color != 0) {
        // Compared bit for bit, so a slot updated step by step must end with the very floats a
        // fresh build gives, with no drift.
        ASSERT_EQ(std::memcmp(copy[i].rows, want.rows, sizeof want.rows), 0) << "slot " << i << " in frame " << frame;
      }
    }
  }
}

}  // namespace
}  // namespace engine::render
