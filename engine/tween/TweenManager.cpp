/*
 * Owns tween and sequence nodes in reusable slots and advances them by the game's time step.
 * Update walks the top-level nodes in creation order; a step turns a clock position into loop and
 * progress, writes the eased value and runs callbacks, while a sequence passes its own time down
 * to its items. Callbacks may kill, restart or create tweens in the middle of a step, so a changed
 * epoch tells a running step to stop, and killed nodes are queued and freed when the outermost
 * busy stretch ends.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/tween/EulerRotation.h"
#include "engine/tween/TweenNode.h"

namespace engine::tween {
namespace {

constexpr double kEndless = std::numeric_limits<double>::infinity();

// Loop count in force, negative for endless. JumpToEnd sets finalLoop to end an endless tween: a
// finalLoop of 2 means loops 0, 1 and 2, so 3.
int EffectiveLoops(const TweenNode& node) {
  return node.finalLoop >= 0 ? node.finalLoop + 1 : node.loops;
}

// Calls a callback held in `slot` with the callback moved out first, so that
// it may replace itself or kill its tween while it runs. It goes back into
// the slot afterwards unless a new one was set meanwhile.
template <typename R>
R CallGuarded(std::function<R()>& slot) {
  std::function<R()> callback = std::move(slot);
  slot = nullptr;
  struct PutBack {
    std::function<R()>& slot;
    std::function<R()>& callback;
    ~PutBack() {
      if (!slot) slot = std::move(callback);
    }
  } putBack{slot, callback};
  // The slot must outlive this call, so the callers run inside a BusyScope, which keeps the node
  // from being reset.
  return callback();
}

// Where `local` seconds (after the delay) fall in a value tween's loops.
struct LoopPoint {
  int loop = 0;
  float progress = 1.0f;  // linear, 0..1 within the loop
  bool finished = false;
};

// Loops count from 0. With a duration of 2 and 3 loops, 5 seconds fall in loop 2 at progress 0.5,
// and 6 seconds give loop 2 at progress 1, finished. An endless tween of zero length gives
// progress 1 but never finishes.
LoopPoint ValueLoopPoint(const TweenNode& node, double local) {
  const int loops = EffectiveLoops(node);
  const double duration = node.duration;
  // A zero-length tween is at its end from its first step.
  if (duration > 0.0 && (loops < 0 || local < duration * loops)) {
    const double whole = std::floor(local / duration);
    const auto progress = static_cast<float>((local - whole * duration) / duration);
    return LoopPoint{static_cast<int>(whole), std::min(progress, 1.0f), false};
  }
  return LoopPoint{std::max(loops - 1, 0), 1.0f, loops > 0};
}

}  // namespace

// Marks a stretch in which steps or callbacks may run; killed nodes are freed
// when the outermost one ends.
class TweenManager::BusyScope {
 public:
  explicit BusyScope(TweenManager& manager) : manager_(manager) { ++manager_.busy_; }
  ~BusyScope() {
    if (--manager_.busy_ == 0) manager_.Flush();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TweenManager& manager_;
};

namespace {
struct DefaultTweens {
  TweenManager manager;
};
}  // namespace

TweenManager& TweenManager::Default() { return EngineContext::Current().Get<DefaultTweens>().manager; }

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

// --- Creation ----------------------------------------------------------------

TweenNode& TweenManager::Allocate() {
  std::uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(nodes_.size());
    // Nodes sit behind unique_ptr, so a TweenNode reference stays good when nodes_ grows during a
    // callback.
    nodes_.push_back(std::make_unique<TweenNode>());
    nodes_.back()->index = index;
  }
  TweenNode& node = *nodes_[index];
  node.alive = true;
  order_.push_back(index);
  return node;
}

TweenHandle TweenManager::HandleOf(const TweenNode& node) {
  return TweenHandle(this, node.index, node.generation);
}

TweenNode* TweenManager::Find(std::uint32_t index, std::uint32_t generation) const {
  if (index >= nodes_.size()) return nullptr;
  TweenNode* node = nodes_[index].get();
  // A slot is reused under a new generation, so an old handle to the same index finds nothing.
  return node->alive && node->generation == generation ? node : nullptr;
}

TweenHandle TweenManager::CreateValue(ValueTrack track, float duration) {
  if (!(duration >= 0.0f)) {
    Log::Warning("Tween duration " + std::to_string(duration) + " is not a length of time; using 0");
    duration = 0.0f;
  }
  TweenNode& node = Allocate();
  node.duration = duration;
  // A path brings its own start, so there is nothing to read on the first step. This must be
  // tested before the next line moves the track away.
  node.startKnown = std::holds_alternative<PathTrack>(track);
  node.track.emplace(std::move(track));
  return HandleOf(node);
}

TweenHandle TweenManager::RotateTo(Getter<glm::quat> get, Setter<glm::quat> set,
                                   const glm::vec3& eulerDegrees, float duration) {
  RotationTrack track{std::move(get), std::move(set)};
  track.end = QuatFromEulerDegrees(eulerDegrees);
  return CreateValue(std::move(track), duration);
}

TweenHandle TweenManager::Punch(Getter<glm::vec3> get, Setter<glm::vec3> set, const glm::vec3& punch,
                                float duration, int vibrato, float elasticity) {
  PunchTrack track{std::move(get), std::move(set), glm::vec3(0.0f), punch, vibrato, elasticity};
  return CreateValue(std::move(track), duration);
}

TweenHandle TweenManager::Path(Setter<glm::vec3> set, std::vector<glm::vec3> waypoints, float duration,
                               int resolution) {
  return CreateValue(PathTrack{std::move(set), CatmullRomPath(std::move(waypoints), resolution)},
                     duration);
}

Sequence TweenManager::CreateSequence() {
  TweenNode& node = Allocate();
  node.isSequence = true;
  return Sequence(this, node.index, node.generation);
}

// --- Frame step ----------------------------------------------------------------

void TweenManager::Update(float dt) {
  assert(dt >= 0.0f && "Update takes the frame's game-time step, which is never negative");
  BusyScope busy(*this);
  // Tweens created by callbacks below are appended past `count`: they wait
  // for the next Update.
  const std::size_t count = order_.size();
  // order_ is read by index because a callback may append to it and reallocate it; it cannot
  // shrink here, since Flush waits for the busy scope to end.
  for (std::size_t i = 0; i < count; ++i) {
    TweenNode& node = *nodes_[order_[i]];
    if (!node.alive || node.parent != kNoNode) continue;
    if (node.targetAlive && !CallGuarded(node.targetAlive)) {
      Kill(node);
      continue;
    }
    if (node.playing && !node.complete && dt > 0.0f) StepRoot(node, dt);
  }
}

void TweenManager::StepRoot(TweenNode& node, float dt) {
  // A long frame cannot carry the clock past the end: at 2.4 of 2.5, a step of 0.2 stops at 2.5.
  const double to = std::min(node.position + static_cast<double>(dt), TotalLength(node));
  const std::uint32_t epoch = node.epoch;
  MoveTo(node, to);
  // A callback that restarted or killed the tween has had the last word.
  if (node.epoch == epoch && node.completeFired) Finish(node);
}

void TweenManager::Finish(TweenNode& node) {
  node.playing = false;
  node.complete = true;
  if (node.autoKill) Kill(node);
}

void TweenManager::MoveTo(TweenNode& node, double to) {
  if (node.isSequence) {
    MoveSequence(node, to);
  } else {
    MoveValue(node, to);
  }
}

void TweenManager::MoveValue(TweenNode& node, double to) {
  const std::uint32_t epoch = node.epoch;
  node.position = to;
  // Marks the clock as moved, even during the delay; StepItems needs it to tell a fresh tween from
  // one already stepped to position 0.
  node.touched = true;
  if (to < node.delay) return;
  const LoopPoint point = ValueLoopPoint(node, to - node.delay);
  float progress = point.progress;
  // Odd yoyo loops run backwards: progress 0.25 becomes 0.75. The flip comes before easing, so the
  // way back retraces the same curve.
  if (node.loopType == LoopType::Yoyo && point.loop % 2 == 1) progress = 1.0f - progress;
  if (!node.startKnown) {
    // The start is read only now that the delay has passed, so the tween begins from the target's
    // value at that moment; later loops and restarts reuse it.
    CaptureStart(*node.track);
    node.startKnown = true;
    if (node.epoch != epoch) return;  // the getter found its target gone
  }
  ApplyTrack(*node.track, progress, Evaluate(node.ease, progress));
  FinishStep(node, point.finished, epoch);
}

void TweenManager::MoveSequence(TweenNode& node, double to) {
  node.position = to;
  node.touched = true;
  if (to < node.delay) return;
  const double local = to - node.delay;
  const double length = LoopLength(node);
  const int loops = EffectiveLoops(node);
  const std::uint32_t epoch = node.epoch;
  bool finished = false;
  // A long step may cross several loops, and each is played to its end before the next, so
  // callbacks along the way still fire. With a length of 2, 3 loops and loopPos at 1.5 in loop 0,
  // a local time of 4.5 plays 1.5 to 2, then 0 to 2, then 0 to 0.5.
  for (;;) {
    const double inLoop = local - node.loopIndex * length;
    const double end = std::clamp(inLoop, 0.0, length);
    if (!StepItems(node, node.loopPos, end, epoch)) return;
    node.loopPos = end;
    node.loopFresh = false;
    if (inLoop < length) break;
    if (loops > 0 && node.loopIndex + 1 >= loops) {
      finished = true;
      break;
    }
    ++node.loopIndex;
    RewindItems(node);
    // A zero-length loop would never let time pass: run one per step.
    if (length <= 0.0) break;
  }
  FinishStep(node, finished, epoch);
}

bool TweenManager::StepItems(TweenNode& node, double from, double to, std::uint32_t epoch) {
  SequenceTimeline& timeline = node.sequence;
  ++timeline.stepping;
  struct Done {
    int& stepping;
    ~Done() { --stepping; }
  } done{timeline.stepping};
  for (std::size_t i = 0; i < timeline.items.size(); ++i) {
    const SequenceItem item = timeline.items[i];
    if (item.at > to) break;  // sorted: nothing later has begun
    if (item.callback >= 0) {
      // Callbacks fire after from, up to and including to, so one that lies on a step boundary
      // fires once. In a fresh loop from is included too, or a callback at time 0 would never run.
      const bool reached = node.loopFresh ? item.at >= from : item.at > from;
      if (reached && !FireItemCallback(node, item.callback, epoch)) return false;
      continue;
    }
    TweenNode* child = Find(item.child.index, item.child.generation);
    if (child == nullptr) continue;
    if (child->targetAlive && !CallGuarded(child->targetAlive)) {
      Kill(*child);
      if (node.epoch != epoch) return false;
      continue;
    }
    // Time inside the child, held to its span: an item at 1 with span 2 gets 2 when the sequence
    // reaches 5, so it stops at its end.
    const double local = std::min(to - item.at, item.span);
    // A child that is already there is not moved again, so a finished tween does not overwrite a
    // later one on the same target. An untouched child at local 0 still takes its first step.
    if (child->touched && local <= child->position) continue;
    MoveTo(*child, local);
    if (node.epoch != epoch) return false;
  }
  return true;
}

bool TweenManager::FireItemCallback(TweenNode& node, int callback, std::uint32_t epoch) {
  auto& callbacks = node.sequence.callbacks;
  const auto slot = static_cast<std::size_t>(callback);
  std::function<void()> run = std::move(callbacks[slot]);
  callbacks[slot] = nullptr;
  if (run) run();
  // Looked up again: the callback may have grown another sequence's lists,
  // never this one's (stepping forbids it).
  if (!node.sequence.callbacks[slot]) node.sequence.callbacks[slot] = std::move(run);
  return node.epoch == epoch;
}

// Runs the step's callbacks, unless the getter or setter already killed or
// restarted the tween (epoch is the node's epoch when the step began).
void TweenManager::FinishStep(TweenNode& node, bool finished, std::uint32_t epoch) {
  if (node.epoch != epoch) return;
  if (node.onUpdate) {
    CallGuarded(node.onUpdate);
    if (node.epoch != epoch) return;
  }
  if (finished && !node.completeFired) {
    // Set before the call, so a Complete made from inside OnComplete does not run it a second
    // time.
    node.completeFired = true;
    if (node.onComplete) CallGuarded(node.onComplete);
  }
}

// Puts the node's clock back to its beginning. writeStart writes a value
// tween's known start to its target.
void TweenManager::Rewind(TweenNode& node, bool writeStart) {
  if (node.isSequence) {
    RewindItems(node);
  } else if (writeStart && node.startKnown) {
    ApplyTrack(*node.track, 0.0f, 0.0f);
  }
  node.position = 0.0;
  node.loopIndex = 0;
  node.finalLoop = -1;
  node.touched = false;
  node.completeFired = false;
}

// Rewinds the tweens of a sequence that have run, latest first, so that a
// target animated by several of them ends at the earliest one's start.
void TweenManager::RewindItems(TweenNode& sequence) {
  auto& items = sequence.sequence.items;
  // If one tween moves a target from 0 to 1 and a later one from 1 to 5, undoing the later writes
  // 1 and the earlier then writes 0. Tweens that have not run are skipped.
  for (std::size_t i = items.size(); i-- > 0;) {
    TweenNode* child = Find(items[i].child.index, items[i].child.generation);
    if (child != nullptr && child->touched) Rewind(*child, true);
  }
  sequence.loopPos = 0.0;
  sequence.loopFresh = true;
}

double TweenManager::LoopLength(const TweenNode& node) const {
  return node.isSequence ? node.sequence.length : node.duration;
}

// The delay counts once, ahead of the first loop: delay 1, length 2 and 3 loops give 7.
double TweenManager::TotalLength(const TweenNode& node) const {
  const int loops = EffectiveLoops(node);
  if (loops < 0) return kEndless;
  return node.delay + LoopLength(node) * loops;
}

const TweenNode& TweenManager::Root(const TweenNode& node) const {
  const TweenNode* root = &node;
  while (root->parent != kNoNode) root = nodes_[root->parent].get();
  return *root;
}

// --- Handle operations ----------------------------------------------------------

float TweenManager::ElapsedOf(const TweenNode& node) const {
  if (node.isSequence) return static_cast<float>(node.loopPos);
  if (node.duration <= 0.0f) return 0.0f;
  const double local = std::max(0.0, node.position - node.delay);
  return ValueLoopPoint(node, local).progress * node.duration;
}

void TweenManager::Restart(TweenNode& node) {
  BusyScope busy(*this);
  // The new epoch makes a step still running further up the stack stop once the callback that led
  // here returns.
  ++node.epoch;
  node.complete = false;
  node.playing = true;
  Rewind(node, true);
}

bool TweenManager::JumpToEnd(TweenNode& node) {
  // An endless tween is cut at the end of its current loop: 5 seconds into loops of length 2,
  // finalLoop becomes 2 and the end is at 6, plus the delay.
  if (node.loops < 0 && node.finalLoop < 0) {
    const double local = std::max(0.0, node.position - node.delay);
    const double length = LoopLength(node);
    node.finalLoop = node.isSequence ? node.loopIndex
                     : length > 0.0  ? static_cast<int>(std::floor(local / length))
                                     : 0;
  }
  const std::uint32_t epoch = ++node.epoch;
  MoveTo(node, TotalLength(node));
  return node.epoch == epoch;
}

void TweenManager::Complete(TweenNode& node) {
  if (node.complete) return;
  BusyScope busy(*this);
  if (JumpToEnd(node)) Finish(node);
}

void TweenManager::KillNow(TweenNode& node, bool complete) {
  BusyScope busy(*this);
  if (complete && !node.complete && node.parent == kNoNode) JumpToEnd(node);
  Kill(node);
}

void TweenManager::Kill(TweenNode& node) {
  if (!node.alive) return;
  node.alive = false;
  node.playing = false;
  ++node.epoch;
  // Handles stop matching at once, before the slot is freed. On wrap-around 0 is skipped, the
  // generation a default handle carries.
  if (++node.generation == 0) node.generation = 1;
  if (node.parent == kNoNode) orderDirty_ = true;
  for (const SequenceItem& item : node.sequence.items) {
    if (TweenNode* child = Find(item.child.index, item.child.generation)) Kill(*child);
  }
  pendingFree_.push_back(node.index);
  if (busy_ == 0) Flush();
}

void TweenManager::KillAll() {
  BusyScope busy(*this);
  for (std::uint32_t index : order_) {
    TweenNode& node = *nodes_[index];
    if (node.alive && node.parent == kNoNode) Kill(node);
  }
}

std::size_t TweenManager::LiveCount() const {
  return static_cast<std::size_t>(
      std::count_if(nodes_.begin(), nodes_.end(), [](const auto& node) { return node->alive; }));
}

void TweenManager::Flush() {
  // Busy while it works: freeing a node destroys its callbacks, and whatever
  // they held may kill further tweens, which join the queue.
  ++busy_;
  // order_ is cleaned before slots are freed: a stale entry left in it would make a reused slot
  // appear twice and step twice a frame.
  while (orderDirty_ || !pendingFree_.empty()) {
    if (orderDirty_) {
      orderDirty_ = false;
      std::erase_if(order_, [this](std::uint32_t index) {
        const TweenNode& node = *nodes_[index];
        return !node.alive || node.parent != kNoNode;
      });
      continue;
    }
    const std::uint32_t index = pendingFree_.back();
    pendingFree_.pop_back();
    TweenNode& node = *nodes_[index];
    const std::uint32_t generation = node.generation;
    // Assigning a blank node destroys its callbacks and what they captured; index and generation
    // are put back so that old handles still fail to match.
    node = TweenNode{};
    node.index = index;
    node.generation = generation;
    free_.push_back(index);
  }
  --busy_;
}

// --- Sequence building -----------------------------------------------------------

void TweenManager::AddTween(TweenNode& sequence, const TweenHandle& tween, double at) {
  assert((tween.manager_ == this || tween.manager_ == nullptr) &&
         "a sequence takes tweens of its own manager");
  TweenNode* child = Find(tween.index_, tween.generation_);
  if (child == nullptr || tween.manager_ != this) return;
  Adopt(sequence, *child);
  const NodeRef ref{child->index, child->generation};
  AddItem(sequence, SequenceItem{at, TotalLength(*child), ref, -1});
}

void TweenManager::AddCallback(TweenNode& sequence, std::function<void()> callback, double at) {
  auto& callbacks = sequence.sequence.callbacks;
  callbacks.push_back(std::move(callback));
  AddItem(sequence, SequenceItem{at, 0.0, NodeRef{}, static_cast<int>(callbacks.size() - 1)});
}

void TweenManager::AddItem(TweenNode& sequence, SequenceItem item) {
  assert(sequence.sequence.stepping == 0 && "a sequence cannot be changed from its own callbacks");
  auto& items = sequence.sequence.items;
  const auto later = [](double time, const SequenceItem& other) { return time < other.at; };
  // upper_bound places the item after others at the same time: a new 1 in 0, 1, 1, 2 goes just
  // before the 2. StepItems relies on this order.
  const auto at = std::upper_bound(items.begin(), items.end(), item.at, later);
  items.insert(at, item);
  sequence.sequence.length = std::max(sequence.sequence.length, item.at + item.span);
}

void TweenManager::Adopt(TweenNode& sequence, TweenNode& child) {
  assert(&child != &sequence && "a sequence cannot contain itself");
  assert(child.parent == kNoNode && "the tween already belongs to a sequence");
  // The child has no parent, so it could contain the sequence only as its root; a cycle would keep
  // Root from ever returning.
  assert(&Root(sequence) != &child && "a sequence cannot contain its own parent");
  assert(child.loops >= 0 && "a tween inside a sequence cannot loop endlessly");
  child.parent = sequence.index;
  orderDirty_ = true;
  // The sequence's clock drives the child from now on, so an earlier pause or completion is
  // cleared.
  child.complete = false;
  child.playing = true;
  Rewind(child, false);
}

}  // namespace engine::tween
