/*
 * Turns calls on a handle into reads and writes of the tween's node, which the manager owns. A
 * call first resolves index and generation to a node and gives a neutral result when there is
 * none. Play and completion queries look at the outermost sequence, where that state is kept,
 * while playback calls act on the node itself and are refused for a nested tween. The setters
 * store values that the manager reads later.
 */
#include "engine/tween/TweenHandle.h"

#include <cassert>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"

namespace engine::tween {
namespace {

// Playback of a nested tween belongs to its sequence.
bool ControlsItself(const TweenNode& node) {
  // Debug builds stop here; with NDEBUG the false result makes the caller skip the operation.
  assert(node.parent == kNoNode && "control the sequence, not a tween inside it");
  return node.parent == kNoNode;
}

}  // namespace

TweenNode* TweenHandle::Node() const {
  return manager_ != nullptr ? manager_->Find(index_, generation_) : nullptr;
}

bool TweenHandle::IsValid() const { return Node() != nullptr; }

bool TweenHandle::IsActive() const {
  const TweenNode* node = Node();
  // A nested node's own complete flag is never set, since only a root is finished, so the root is
  // asked.
  return node != nullptr && !manager_->Root(*node).complete;
}

bool TweenHandle::IsPlaying() const {
  const TweenNode* node = Node();
  if (node == nullptr) return false;
  const TweenNode& root = manager_->Root(*node);
  return root.playing && !root.complete;
}

bool TweenHandle::IsComplete() const {
  const TweenNode* node = Node();
  return node != nullptr && manager_->Root(*node).complete;
}

float TweenHandle::Elapsed() const {
  const TweenNode* node = Node();
  return node != nullptr ? manager_->ElapsedOf(*node) : 0.0f;
}

float TweenHandle::Duration() const {
  const TweenNode* node = Node();
  return node != nullptr ? static_cast<float>(manager_->LoopLength(*node)) : 0.0f;
}

void TweenHandle::Play() const {
  TweenNode* node = Node();
  // Update skips a completed node whatever playing says, so the flag is left alone; Restart is
  // what gets it moving again.
  if (node != nullptr && ControlsItself(*node) && !node->complete) node->playing = true;
}

void TweenHandle::Pause() const {
  TweenNode* node = Node();
  if (node != nullptr && ControlsItself(*node)) node->playing = false;
}

void TweenHandle::Restart() const {
  TweenNode* node = Node();
  if (node != nullptr && ControlsItself(*node)) manager_->Restart(*node);
}

void TweenHandle::Complete() const {
  TweenNode* node = Node();
  if (node != nullptr && ControlsItself(*node)) manager_->Complete(*node);
}

void TweenHandle::Kill(bool complete) const {
  // There is no ControlsItself check: a nested tween may be killed alone, and its sequence then
  // skips the entry. KillNow ignores complete for it.
  if (TweenNode* node = Node()) manager_->KillNow(*node, complete);
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
  if (TweenNode* node = Node()) node->ease = ease;
  return *this;
}

TweenHandle TweenHandle::SetLoops(int count, LoopType type) const {
  TweenNode* node = Node();
  if (node == nullptr) return *this;
  assert((count == -1 || count >= 1) && "loops: -1 for endless, else a count of at least 1");
  assert(!(node->isSequence && type == LoopType::Yoyo) && "sequences loop in Restart mode");
  // A sequence records the tween's total length when it is placed, so a later change would no
  // longer fit the recorded span.
  assert(node->parent == kNoNode && "set a tween's loops before placing it in a sequence");
  node->loops = count;
  node->loopType = type;
  return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
  if (TweenNode* node = Node()) node->autoKill = autoKill;
  return *this;
}

TweenHandle TweenHandle::SetPaused(bool paused) const {
  if (paused) {
    Pause();
  } else {
    Play();
  }
  return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
  TweenNode* node = Node();
  if (node == nullptr) return *this;
  assert(node->parent == kNoNode && "set a tween's delay before placing it in a sequence");
  // The negated test also catches NaN, for which the comparison is false.
  if (!(seconds >= 0.0f)) {
    Log::Warning("Tween delay " + std::to_string(seconds) + " is negative; using 0");
    seconds = 0.0f;
  }
  node->delay = seconds;
  return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
  // A callback set while the old one is running stays in force: the manager puts the old one back
  // only into an empty slot.
  if (TweenNode* node = Node()) node->onComplete = std::move(callback);
  return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
  if (TweenNode* node = Node()) node->onUpdate = std::move(callback);
  return *this;
}

TweenHandle TweenHandle::SetTargetAlive(std::function<bool()> isAlive) const {
  if (TweenNode* node = Node()) node->targetAlive = std::move(isAlive);
  return *this;
}

template <typename T>
TweenHandle TweenHandle::SetStart(const T& value) const {
  TweenNode* node = Node();
  if (node == nullptr) return *this;
  // A sequence has no track, so it fails the same way as a value of the wrong type.
  const bool changed = node->track.has_value() && SetTrackStart(*node->track, value);
  assert(changed && "ChangeStartValue: the value's type does not fit this tween");
  // Without this the first step would read the start through the getter instead of using the value
  // given here.
  if (changed) node->startKnown = true;
  return *this;
}

template <typename T>
TweenHandle TweenHandle::SetEnd(const T& value) const {
  TweenNode* node = Node();
  if (node == nullptr) return *this;
  // The start is left alone, so a tween that has not begun still reads it on its first step past
  // the delay.
  [[maybe_unused]] const bool changed = node->track.has_value() && SetTrackEnd(*node->track, value);
  assert(changed && "ChangeEndValue: the value's type does not fit this tween");
  return *this;
}

TweenHandle TweenHandle::ChangeStartValue(float value) const { return SetStart(value); }
TweenHandle TweenHandle::ChangeStartValue(const glm::vec2& value) const { return SetStart(value); }
TweenHandle TweenHandle::ChangeStartValue(const glm::vec3& value) const { return SetStart(value); }
TweenHandle TweenHandle::ChangeStartValue(const glm::quat& value) const { return SetStart(value); }
TweenHandle TweenHandle::ChangeEndValue(float value) const { return SetEnd(value); }
TweenHandle TweenHandle::ChangeEndValue(const glm::vec2& value) const { return SetEnd(value); }
TweenHandle TweenHandle::ChangeEndValue(const glm::vec3& value) const { return SetEnd(value); }

}  // namespace engine::tween
