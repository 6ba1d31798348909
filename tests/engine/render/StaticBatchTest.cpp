#include <gtest/gtest.h>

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
  EXPECT_EQ(g.instances[120].color, 0u);
  EXPECT_NE(g.instances[119].color, 0u);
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
  size_t leafCalls = list.MainPassDrawCalls() - list.items.size();
  EXPECT_EQ(list.items.size(), 2u);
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

}  // namespace
}  // namespace engine::render
