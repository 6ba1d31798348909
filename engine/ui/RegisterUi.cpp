/*
 * Makes the UI known to the engine: its component types go into the registry, and a factory
 * supplies the event system for a scene.
 */
#include "engine/ui/RegisterUi.h"

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::ui {

void RegisterUiComponents() {
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<RectTransform>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Slider>();
  ComponentRegistry::Register<Button>();
}

void InstallUi(Engine& engine) {
  // Each call makes a new EventSystem bound to the scene passed in and hands over its ownership.
  engine.AddSystemFactory([](Scene& scene) { return std::make_unique<EventSystem>(scene); });
}

}  // namespace engine::ui
