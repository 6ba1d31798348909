#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RegisterUi.h"
#include "engine/ui/Screen.h"

namespace engine::ui {

// A scene with the UI installed on a 1080 x 1920 screen (canvas scale 1, so
// canvas units are pixels unless a test changes the screen), in an engine
// context of its own, and verbs to build panels and to touch the screen
// through the real input path.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1080, 1920);
    InstallUi(engine);
    engine.ResetScene("ui");
  }

  Scene& scene() { return engine.ActiveScene(); }
  void Frame() { engine.Tick(1.0f / 60); }

  Canvas& MakeCanvas(const std::string& name = "Canvas") {
    return *scene().CreateObject(name).AddComponent<Canvas>();
  }

  // A rect with point anchors at the parent's centre unless told otherwise.
  RectTransform& MakeRect(const std::string& name, Component& parent, glm::vec2 position, glm::vec2 size) {
    GameObject& o = scene().CreateObject(name, &parent.transform());
    auto* rect = o.AddComponent<RectTransform>();
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return *rect;
  }

  // A rect with an Image, so that touches land on it.
  RectTransform& MakePanel(const std::string& name, Component& parent, glm::vec2 position, glm::vec2 size) {
    RectTransform& rect = MakeRect(name, parent, position, size);
    rect.gameObject().AddComponent<Image>();
    return rect;
  }

  void Down(glm::vec2 p, int id = 0) { Send(id, PointerPhase::Down, p); }
  void MoveTo(glm::vec2 p, int id = 0) { Send(id, PointerPhase::Move, p); }
  void Up(glm::vec2 p, int id = 0) { Send(id, PointerPhase::Up, p); }
  void Send(int id, PointerPhase phase, glm::vec2 p) {
    Input::QueuePointer({id, phase, p});
    Frame();
  }

  ScopedEngineContext context;  // before the engine: the scene lives in it
  Engine engine;
};

}  // namespace engine::ui
