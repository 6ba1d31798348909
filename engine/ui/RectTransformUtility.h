#pragma once

#include <glm/glm.hpp>

#include "engine/ui/Camera.h"

namespace engine::ui {

class RectTransform;

// Conversions between screen points and UI rects. The camera is the one the
// rect's canvas renders through; it is none (nullptr) for overlay canvases,
// which are the only kind here, and the functions assert that.
namespace RectTransformUtility {

// The point of rect's plane under the screen point, in rect's local space
// (relative to its pivot, canvas units). False, leaving localPoint alone,
// when the rect is turned edge-on to the screen.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera,
                                        glm::vec2& localPoint);

// Whether the screen point falls inside rect.
bool RectangleContainsScreenPoint(const RectTransform& rect, glm::vec2 screenPoint, const Camera* camera);

// The screen point of a world position. World space of an overlay canvas is
// screen space, so without a camera this keeps x and y.
glm::vec2 WorldToScreenPoint(const Camera* camera, const glm::vec3& worldPosition);

}  // namespace RectTransformUtility
}  // namespace engine::ui
