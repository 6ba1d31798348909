#pragma once

namespace engine::ui {

// The camera a canvas renders through when it is drawn in screen space via a
// camera. Every canvas of this engine is a screen-space overlay, drawn
// straight onto the screen, so wherever the UI asks for its camera the answer
// is none; the type is only ever named through a null pointer.
class Camera;

}  // namespace engine::ui
