#pragma once

#include <vector>

#include <glm/glm.hpp>

// The input model. The platform (and the built-in player) queue raw pointer
// events; the event system starts each frame by applying them, routes them to
// the UI, and game code polls the frame's touches and mouse state. Fingers and
// the mouse take one path: the mouse is pointer like a finger, and the primary
// pointer (the first to go down while none was down) drives the mouse state.
// Main thread only. Positions are screen pixels, origin bottom-left, y up.
namespace engine::ui {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  int id = 0;
  PointerPhase phase = PointerPhase::Down;
  glm::vec2 screenPosition{0};
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  glm::vec2 position{0};
  // Movement during this frame.
  glm::vec2 deltaPosition{0};
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  static void QueuePointer(const PointerEvent& event);

  // The pointers down this frame, plus those released this frame (phase
  // Ended or Canceled), in the order they went down.
  static int TouchCount();
  static const Touch& GetTouch(int index);

  // Only button 0 exists: the primary pointer.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Last position of the primary pointer (or of the hovering mouse).
  static glm::vec2 MousePosition();

  // Forgets every pointer and queued event.
  static void Reset();

  // --- The event system only -------------------------------------------------
  // Starts the input frame: applies the queued events in order and returns
  // them. A pointer goes down or up at most once per frame; an event that
  // would change it again waits, with everything queued after it, for the
  // next frame, so polling sees every press and release. Events that make no
  // sense (a second down, an up or move of a pointer that is not down) are
  // dropped; a move without a press only moves the mouse.
  static std::vector<PointerEvent> BeginFrame();
};

}  // namespace engine::ui
