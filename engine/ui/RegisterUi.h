#pragma once

namespace engine {
class Engine;
}

namespace engine::ui {

// Registers the UI component types for scene documents: Canvas,
// RectTransform, Image, Text, Slider, Button.
void RegisterUiComponents();

// Gives every scene the engine makes from now on an EventSystem.
void InstallUi(Engine& engine);

}  // namespace engine::ui
