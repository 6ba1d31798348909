/*
 * Instantiates the leaf template and checks that the mesh it shows and the box it collides with
 * are separate shapes.
 */
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/leaves/LeafMesh.h"
#include "tests/support/GameFixture.h"

namespace game {
namespace {

class LeafMeshTest : public testing_support::GameFixture {};

TEST_F(LeafMeshTest, LeavesShowTheBladeWhileTheirColliderStaysAThinBox) {
  engine->ResetScene("leaves");
  auto leafTemplate = engine::Assets::Get().LoadTemplate("Leaf");
  ASSERT_TRUE(leafTemplate);
  engine::GameObject* leaf = scene().Instantiate(*leafTemplate);
  ASSERT_NE(leaf, nullptr);
  auto* filter = leaf->GetComponent<engine::render::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  // Compares the mesh itself, not its contents, so a leaf with its own copy of the blade would
  // fail.
  EXPECT_EQ(filter->mesh, LeafMesh());
  EXPECT_EQ(filter->mesh->name, "Leaf");
  // Both halves of the folded blade: two strips of four quads.
  EXPECT_EQ(filter->mesh->indices.size(), 2u * 4 * 6);
  auto* box = leaf->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  // The thickness of 0.16 is fixed here, so a change to the blade's shape must leave the collider
  // alone.
  EXPECT_EQ(box->size, glm::vec3(1, 0.16f, 1));
}

}  // namespace
}  // namespace game
