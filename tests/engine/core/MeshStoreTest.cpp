#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Mesh.h"

namespace engine {
namespace {

std::shared_ptr<const Mesh> Triangle(const char* name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  m->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  m->indices = {0, 1, 2};
  return m;
}

TEST(MeshStore, ARegisteredMeshIsFoundByItsName) {
  EXPECT_EQ(Mesh::BuiltIn("Blade"), nullptr);
  auto blade = Triangle("Blade");
  Mesh::Register(blade);
  EXPECT_EQ(Mesh::BuiltIn("Blade"), blade);
}

TEST(MeshStore, ARegisteredMeshTakesABuiltInNameAndOldHoldersKeepTheirs) {
  std::shared_ptr<const Mesh> before = Mesh::BuiltIn("Quad");
  ASSERT_NE(before, nullptr);
  auto mine = Triangle("Quad");
  Mesh::Register(mine);
  EXPECT_EQ(Mesh::BuiltIn("Quad"), mine);
  EXPECT_EQ(before->vertices.size(), 4u);  // still the built-in square
  Mesh::Register(before);                   // for whoever asks for a quad next
  EXPECT_EQ(Mesh::BuiltIn("Quad"), before);
}

// Whether a mesh draws over the surface it lies on is the mesh's own say,
// not something its name implies.
TEST(MeshStore, OnlyThePlanesDrawOverTheSurfaceTheyLieOn) {
  for (const char* name : {"Plane", "Plane16x24"}) EXPECT_TRUE(Mesh::BuiltIn(name)->drawsOverSurface) << name;
  for (const char* name : {"Cube", "Quad", "Sphere", "Capsule", "Cylinder"})
    EXPECT_FALSE(Mesh::BuiltIn(name)->drawsOverSurface) << name;
  auto named = Triangle("PlaneOfBlades");
  Mesh::Register(named);
  EXPECT_FALSE(Mesh::BuiltIn("PlaneOfBlades")->drawsOverSurface);
}

}  // namespace
}  // namespace engine
