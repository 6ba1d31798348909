/*
 * Turns queued raw pointer events into touch and mouse state that can be polled. QueuePointer only
 * appends; BeginFrame first ages the previous frame's state through NewFrame, then feeds events to
 * Apply, whose result tells whether an event took effect. All of it lives in one State fetched
 * from the current EngineContext.
 */
#include "engine/ui/Input.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <optional>

#include "engine/core/EngineContext.h"

namespace engine::ui {
namespace {

struct State {
  std::deque<PointerEvent> queue;
  std::vector<Touch> touches;
  // Empty while no pointer drives the mouse. When the primary lifts, fingers still down do not
  // take over; the next press does.
  std::optional<int> primary;
  bool mouseHeld = false;
  bool mouseDown = false;
  bool mouseUp = false;
  glm::vec2 mousePosition{0};
};

State& S() { return EngineContext::Current().Get<State>(); }

bool IsOver(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// A pointer that is down now (not one released this frame).
Touch* FindDown(int id) {
  for (Touch& t : S().touches)
    if (t.fingerId == id && !IsOver(t.phase)) return &t;
  return nullptr;
}

void NewFrame() {
  State& s = S();
  // A released touch stays pollable for the frame of its release and goes here, before new events
  // are applied.
  std::erase_if(s.touches, [](const Touch& t) { return IsOver(t.phase); });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0);
  }
  s.mouseDown = s.mouseUp = false;
}

bool ApplyDown(const PointerEvent& e) {
  State& s = S();
  if (FindDown(e.id)) return false;
  s.touches.push_back({e.id, e.screenPosition, glm::vec2(0), TouchPhase::Began});
  if (!s.primary) {
    s.primary = e.id;
    s.mouseHeld = s.mouseDown = true;
    s.mousePosition = e.screenPosition;
  }
  return true;
}

bool ApplyMove(const PointerEvent& e) {
  State& s = S();
  Touch* t = FindDown(e.id);
  if (!t) {
    if (!s.primary) s.mousePosition = e.screenPosition;
    return false;
  }
  glm::vec2 delta = e.screenPosition - t->position;
  // Moves within a frame add up: steps of 3 and 4 pixels report 7.
  t->deltaPosition += delta;
  t->position = e.screenPosition;
  // A touch that began this frame stays Began even if it moves, so polling does not miss the
  // start.
  if (t->phase == TouchPhase::Stationary && delta != glm::vec2(0)) t->phase = TouchPhase::Moved;
  if (s.primary == e.id) s.mousePosition = e.screenPosition;
  return true;
}

bool ApplyRelease(const PointerEvent& e) {
  State& s = S();
  Touch* t = FindDown(e.id);
  if (!t) return false;
  t->deltaPosition += e.screenPosition - t->position;
  t->position = e.screenPosition;
  t->phase = e.phase == PointerPhase::Up ? TouchPhase::Ended : TouchPhase::Canceled;
  if (s.primary == e.id) {
    s.primary.reset();
    s.mouseHeld = false;
    s.mouseUp = true;
    s.mousePosition = e.screenPosition;
  }
  return true;
}

bool Apply(const PointerEvent& e) {
  switch (e.phase) {
    case PointerPhase::Down:
      return ApplyDown(e);
    case PointerPhase::Move:
      return ApplyMove(e);
    case PointerPhase::Up:
    case PointerPhase::Cancel:
      return ApplyRelease(e);
  }
  return false;
}

}  // namespace

void Input::QueuePointer(const PointerEvent& event) { S().queue.push_back(event); }

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }

// The reference points into the touch list, so it holds only until the next BeginFrame or Reset.
const Touch& Input::GetTouch(int index) {
  assert(index >= 0 && index < TouchCount() && "GetTouch: index must be below TouchCount()");
  return S().touches[static_cast<size_t>(index)];
}

bool Input::GetMouseButton(int button) { return button == 0 && S().mouseHeld; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().mouseDown; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().mouseUp; }
glm::vec2 Input::MousePosition() { return S().mousePosition; }

void Input::Reset() { S() = State{}; }

std::vector<PointerEvent> Input::BeginFrame() {
  NewFrame();
  State& s = S();
  std::vector<PointerEvent> applied;
  std::vector<int> pressChanged;
  while (!s.queue.empty()) {
    PointerEvent e = s.queue.front();
    bool pressChange = e.phase != PointerPhase::Move;
    // Tested before the pop, so the event stays at the head of the queue. A Down and Up queued
    // together take two frames: the Down now, the Up in the next.
    if (pressChange && std::ranges::find(pressChanged, e.id) != pressChanged.end()) break;
    s.queue.pop_front();
    // A dropped event does not count as the pointer's press change for this frame.
    if (!Apply(e)) continue;
    applied.push_back(e);
    if (pressChange) pressChanged.push_back(e.id);
  }
  return applied;
}

}  // namespace engine::ui
