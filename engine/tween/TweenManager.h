#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/Accessors.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/ValueTrack.h"

namespace engine::tween {

struct SequenceItem;
struct TweenNode;

// Owns and runs every tween and sequence. The frame loop calls Update once a
// frame with the frame's game-time step, so tweens stand still while the time
// scale is 0.
//
// A new tween plays from the next Update on (or waits, if created paused).
// Its start value is read from its getter the first time it writes a value,
// that is on its first step after the delay, and is then kept: loops and
// Restart replay from the same start until ChangeStartValue replaces it.
//
// All calls are made on the main thread. Callbacks run synchronously inside
// Update, tween by tween in creation order; from a callback, tweens may be
// created (they start with the next Update), killed, paused or restarted.
class TweenManager {
 public:
  // The game's manager, driven by the frame loop. Never destroyed, so handles
  // held by objects that outlive main() stay harmless.
  static TweenManager& Default();

  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Advances every playing tween by dt seconds of game time (dt >= 0; 0
  // moves nothing). Runs target-alive checks, values, callbacks, auto-kills.
  void Update(float dt);

  // From the getter's value to `end` over `duration` seconds. T is float,
  // glm::vec2 or glm::vec3. A negative duration is bad data: logged, 0 used.
  template <typename T>
  TweenHandle To(std::type_identity_t<Getter<T>> get, std::type_identity_t<Setter<T>> set, const T& end,
                 float duration) {
    static_assert(
        std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>,
        "To animates float, glm::vec2 or glm::vec3");
    return CreateValue(LerpTrack<T>{std::move(get), std::move(set), T{}, end}, duration);
  }

  // From the getter's rotation to the rotation of `eulerDegrees` (see
  // QuatFromEulerDegrees), along the shorter arc.
  TweenHandle RotateTo(Getter<glm::quat> get, Setter<glm::quat> set, const glm::vec3& eulerDegrees,
                       float duration);

  // Pushes the getter's value out by `punch` and lets it spring back to where
  // it started (see PunchShape for vibrato and elasticity); at the end the
  // value is exactly the start again.
  TweenHandle Punch(Getter<glm::vec3> get, Setter<glm::vec3> set, const glm::vec3& punch, float duration,
                    int vibrato, float elasticity);

  // Along a Catmull-Rom curve through `waypoints` (at least one), the first
  // of which is where the motion starts; `resolution` samples per segment
  // even out the speed (see CatmullRomPath).
  TweenHandle Path(Setter<glm::vec3> set, std::vector<glm::vec3> waypoints, float duration,
                   int resolution);

  // An empty sequence, playing from the next Update like any tween; fill it
  // before then (see Sequence).
  Sequence CreateSequence();

  // Kills every tween without completing it.
  void KillAll();
  // Tweens and sequences alive, nested ones included.
  std::size_t LiveCount() const;

 private:
  friend class TweenHandle;
  friend class Sequence;
  class BusyScope;

  TweenHandle CreateValue(ValueTrack track, float duration);
  TweenNode& Allocate();
  TweenNode* Find(std::uint32_t index, std::uint32_t generation) const;
  TweenHandle HandleOf(const TweenNode& node);

  // Clock.
  void StepRoot(TweenNode& node, float dt);
  void MoveTo(TweenNode& node, double to);
  void MoveValue(TweenNode& node, double to);
  void MoveSequence(TweenNode& node, double to);
  bool StepItems(TweenNode& node, double from, double to, std::uint32_t epoch);
  bool FireItemCallback(TweenNode& node, int callback, std::uint32_t epoch);
  void FinishStep(TweenNode& node, bool finished, std::uint32_t epoch);
  void Rewind(TweenNode& node, bool writeStart);
  void RewindItems(TweenNode& sequence);
  void Finish(TweenNode& node);
  bool JumpToEnd(TweenNode& node);
  double LoopLength(const TweenNode& node) const;
  double TotalLength(const TweenNode& node) const;
  const TweenNode& Root(const TweenNode& node) const;

  // Handle operations.
  void Restart(TweenNode& node);
  void Complete(TweenNode& node);
  void Kill(TweenNode& node);
  void KillNow(TweenNode& node, bool complete);

  float ElapsedOf(const TweenNode& node) const;

  // Sequence building.
  void AddTween(TweenNode& sequence, const TweenHandle& tween, double at);
  void AddCallback(TweenNode& sequence, std::function<void()> callback, double at);
  void AddItem(TweenNode& sequence, SequenceItem item);
  void Adopt(TweenNode& sequence, TweenNode& child);

  // Killed nodes wait here until no step or callback is running, so a node is
  // never reused under a caller that still looks at it.
  void Flush();

  // Heap nodes keep their address while the slot table grows.
  std::vector<std::unique_ptr<TweenNode>> nodes_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> pendingFree_;
  // Top-level tweens in creation order; dead and nested ones are dropped on Flush.
  std::vector<std::uint32_t> order_;
  bool orderDirty_ = false;
  int busy_ = 0;
};

}  // namespace engine::tween
