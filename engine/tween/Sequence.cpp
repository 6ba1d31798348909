/*
 * Builds a sequence's timeline through chainable calls that do nothing when Node() returns null.
 * Appends are placed at the node's length and joins at its lastAppendAt, while inserts bring their
 * own time; the manager does the actual adding.
 */
#include "engine/tween/Sequence.h"

#include <cassert>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenNode.h"

namespace engine::tween {
namespace {

// Times come from level data as often as from code: a negative one is
// logged and read as 0.
double ValidTime(float seconds, const char* what) {
  // NaN fails this comparison too, so it is also logged and read as 0.
  if (seconds >= 0.0f) return seconds;
  Log::Warning(std::string("Sequence ") + what + " " + std::to_string(seconds) +
               " is negative; using 0");
  return 0.0;
}

}  // namespace

Sequence Sequence::Append(const TweenHandle& tween) const {
  if (TweenNode* node = Node()) {
    // Stored before the tween is added: with length 2, this tween and a following Join both start
    // at 2.
    node->sequence.lastAppendAt = node->sequence.length;
    manager_->AddTween(*node, tween, node->sequence.length);
  }
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (TweenNode* node = Node()) {
    assert(node->sequence.stepping == 0 && "a sequence cannot be changed from its own callbacks");
    const double interval = ValidTime(seconds, "interval");
    // A pause counts as an append: from length 2, an interval of 1 puts the next Join at 2 and the
    // next Append at 3.
    node->sequence.lastAppendAt = node->sequence.length;
    node->sequence.length += interval;
  }
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
  if (TweenNode* node = Node()) {
    manager_->AddCallback(*node, std::move(callback), node->sequence.length);
  }
  return *this;
}

Sequence Sequence::Join(const TweenHandle& tween) const {
  if (TweenNode* node = Node()) manager_->AddTween(*node, tween, node->sequence.lastAppendAt);
  return *this;
}

Sequence Sequence::Insert(float atTime, const TweenHandle& tween) const {
  if (TweenNode* node = Node()) manager_->AddTween(*node, tween, ValidTime(atTime, "insert time"));
  return *this;
}

Sequence Sequence::InsertCallback(float atTime, std::function<void()> callback) const {
  if (TweenNode* node = Node()) {
    manager_->AddCallback(*node, std::move(callback), ValidTime(atTime, "callback time"));
  }
  return *this;
}

}  // namespace engine::tween
