#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace engine::render {

// A scene with a drawing system and no GPU, in an engine context of its own:
// frames build the draw list, which tests read. The camera sits at the
// origin looking along +Z.
class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.AddSystemFactory([](Scene& s) -> std::unique_ptr<SceneSystem> {
      RenderWorld::Sources sources;
      sources.camera = [](Scene&, CameraView& view) {
        view = CameraView{};
        return true;
      };
      return std::make_unique<RenderWorld>(s, std::move(sources), nullptr);
    });
    engine.ResetScene("render");
  }

  Scene& scene() { return engine.ActiveScene(); }
  RenderWorld& world() { return *RenderWorld::Of(scene()); }
  const DrawList& Frame() {
    engine.Tick(1.0f / 60);
    return world().List();
  }

  // An object that shows a built-in mesh.
  MeshRenderer& MakeShape(const std::string& name, const std::string& mesh, Transform* parent = nullptr,
                          glm::vec3 position = glm::vec3(0)) {
    GameObject& o = scene().CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    o.AddComponent<MeshFilter>()->mesh = Mesh::BuiltIn(mesh);
    return *o.AddComponent<MeshRenderer>();
  }

  // A field of static leaves in rows, each coloured by its own block, the
  // way a spawner lays them out: colour i is (i % 7) / 7 in red.
  GameObject& MakeLeafField(int count) {
    GameObject& area = scene().CreateObject("Area");
    for (int i = 0; i < count; ++i) {
      MeshRenderer& r = MakeShape("#leaf", "Quad", &area.transform(),
                                  {static_cast<float>(i % 100) * 0.4f, 0, static_cast<float>(i / 100) * 0.4f});
      r.gameObject().SetStatic(true);
      auto block = std::make_shared<MaterialPropertyBlock>();
      block->SetColor("_BaseColor", {static_cast<float>(i % 7) / 7.0f, 0.5f, 0.2f, 1});
      r.SetPropertyBlock(block);
    }
    return area;
  }

  ScopedEngineContext context;  // before the engine: the scene lives in it
  Engine engine;
};

}  // namespace engine::render
