#pragma once

// The live state of one tween or sequence. Private to engine/tween: users
// hold TweenHandles, the manager owns the nodes.

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/ValueTrack.h"

namespace engine::tween {

inline constexpr std::uint32_t kNoNode = std::numeric_limits<std::uint32_t>::max();

struct NodeRef {
  std::uint32_t index = kNoNode;
  std::uint32_t generation = 0;
};

// One entry of a sequence's timeline: a nested tween or a callback.
struct SequenceItem {
  double at = 0.0;    // start within one loop of the sequence, seconds
  double span = 0.0;  // the nested tween's length, fixed when it was placed
  NodeRef child;      // the nested tween, or
  int callback = -1;  // an index into SequenceTimeline::callbacks
};

struct SequenceTimeline {
  // Sorted by start time; items with equal times keep the order they were added in.
  std::vector<SequenceItem> items;
  std::vector<std::function<void()>> callbacks;
  double length = 0.0;        // one loop: the end of the latest item or interval
  double lastAppendAt = 0.0;  // start of the last appended tween or interval, for Join
  int stepping = 0;           // > 0 while the sequence runs its items
};

struct TweenNode {
  std::uint32_t index = kNoNode;   // own slot, fixed for the node's life
  std::uint32_t generation = 1;    // bumped on kill; 0 is never used
  bool alive = false;
  bool isSequence = false;
  std::uint32_t parent = kNoNode;  // the sequence that owns this tween

  // Settings.
  float duration = 0.0f;  // one loop, seconds; sequences compute theirs
  float delay = 0.0f;
  int loops = 1;          // -1: endless
  LoopType loopType = LoopType::Restart;
  Ease ease = kDefaultEase;
  bool autoKill = true;

  // Clock.
  bool playing = true;
  bool complete = false;       // reached its end; kept only without auto-kill
  double position = 0.0;       // seconds since the (re)start, delay included
  int loopIndex = 0;           // sequences: the loop being played
  double loopPos = 0.0;        // sequences: seconds into that loop
  bool loopFresh = true;       // sequences: nothing of this loop has run yet
  int finalLoop = -1;          // set when an endless tween is completed by hand
  bool touched = false;        // moved since the last rewind
  bool completeFired = false;  // OnComplete has run since the last rewind
  bool startKnown = false;     // the start value has been read or given
  std::uint32_t epoch = 0;     // bumped by restart, complete and kill

  std::function<void()> onComplete;
  std::function<void()> onUpdate;
  std::function<bool()> targetAlive;

  std::optional<ValueTrack> track;  // value tweens
  SequenceTimeline sequence;        // sequences
};

}  // namespace engine::tween
