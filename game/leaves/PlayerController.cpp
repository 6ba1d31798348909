/*
 * Moves the leaf-collecting machine and keeps its leaf count. Joystick drag events set a flag that
 * lets Update steer, while trigger hits hide leaves, raise the count and refresh a short timer
 * that Update turns into the effect and the slower speed. About once a second Update also passes
 * the count to the box scaling and to the current level. Awake must have stored the start pose and
 * built the tweens before a reset or a scale change can use them.
 */
#include "game/leaves/PlayerController.h"

#include <cmath>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"
#include "game/flow/GameController.h"
#include "game/flow/LevelManager.h"
#include "game/input/FloatingJoystick.h"
#include "game/leaves/LevelController.h"

namespace game {

PlayerController* PlayerController::Instance = nullptr;
const int PlayerController::Running = engine::render::Animator::StringToHash("Running");

namespace {
// The length threshold avoids dividing by zero, so a centred stick gives a zero direction instead
// of NaN.
glm::vec3 NormalizedOrZero(const glm::vec3& v) {
  float len = glm::length(v);
  return len <= 0.00001f ? glm::vec3(0) : v / len;
}
}  // namespace

void PlayerController::Reflect(engine::FieldBuilder<PlayerController>& f) {
  f.Field("speed", &PlayerController::speed)
      .Field("coefOfLeafCollectSlowDown", &PlayerController::coefOfLeafCollectSlowDown)
      .Field("roationSpeed", &PlayerController::roationSpeed)
      .Field("floatingJoystick", &PlayerController::floatingJoystick)
      .Field("followCamera", &PlayerController::followCamera)
      .Field("leavesParticleSystem", &PlayerController::leavesParticleSystem)
      .Field("maxAmountOfLeafBunches", &PlayerController::maxAmountOfLeafBunches)
      .Field("leavesInBunch", &PlayerController::leavesInBunch)
      .Field("boxStorage", &PlayerController::boxStorage)
      .Field("boxScalePivot", &PlayerController::boxScalePivot)
      .Field("minBoxScale", &PlayerController::minBoxScale)
      .Field("maxBoxScale", &PlayerController::maxBoxScale)
      .Field("scaleBoxDuration", &PlayerController::scaleBoxDuration);
}

void PlayerController::Awake() {
  Instance = this;
  GameController::PlayerReset = this;
  animator = GetComponent<engine::render::Animator>();
  startPos = transform().Position();
  startRotation = transform().Rotation();
  defaultScale = glm::vec3(minBoxScale);
  // Both tweens are made once, paused and kept alive after finishing, because UpdateBoxScale gives
  // them new values and restarts them for every size change.
  if (engine::GameObject* box = boxStorage.Get()) {
    engine::Transform& t = box->transform();
    boxLocalMoveTweener =
        engine::tween::MoveLocal(t, t.LocalPosition(), scaleBoxDuration).SetAutoKill(false).SetPaused(true);
    boxScaleTweener = engine::tween::ScaleLocal(t, defaultScale, scaleBoxDuration).SetAutoKill(false).SetPaused(true);
  }
}

void PlayerController::OnDestroy() {
  // Clears the static pointers only if they still refer to this object, so a newer instance that
  // has already registered keeps its place.
  if (Instance == this) Instance = nullptr;
  if (GameController::PlayerReset == this) GameController::PlayerReset = nullptr;
  FloatingJoystick::IsDragging.Remove(dragSubscription_);
}

void PlayerController::Start() {
  dragSubscription_ = FloatingJoystick::IsDragging.Add(this, &PlayerController::DragDetector_OnDrag);
  // Both speeds are taken from the configured speed here, before Update starts overwriting that
  // field.
  walkSpeedDefault = speed;
  walkSpeedGathering = speed * coefOfLeafCollectSlowDown;
  leavesParticleMainModule = leavesParticleSystem;
}

void PlayerController::DragDetector_OnDrag(bool dragging) {
  isDragging = dragging;
  if (auto* a = animator.Get()) a->SetBool(Running, dragging);
}

void PlayerController::Update() {
  float dt = engine::Time::DeltaTime();
  leaveTimeLeft -= dt;
  // The speed switches together with the effect, on the frame the effect starts or stops, not on
  // every frame.
  if (auto* effect = leavesParticleSystem.Get()) {
    if (effect->IsPlaying() && leaveTimeLeft <= 0) {
      effect->Stop();
      speed = walkSpeedDefault;
    } else if (!effect->IsPlaying() && leaveTimeLeft > 0) {
      effect->Play();
      speed = walkSpeedGathering;
    }
  }
  GameController* game = GameController::Instance;
  if (isDragging && game && !game->isLevelCompleted && !game->isLevelPaused) Steer(dt);
  double now = engine::Time::GameTime();
  if (now >= checkInterval) {
    // From here on checkInterval holds the game time of the next check, on a whole second: a check
    // at 3.4 sets 4. After a long frame the missed checks are not made up.
    checkInterval = static_cast<float>(std::floor(now) + 1);
    CheckLeavesCount();
  }
}

void PlayerController::Steer(float dt) {
  FloatingJoystick* stick = floatingJoystick.Get();
  engine::camera::VirtualCamera* cam = followCamera.Get();
  if (!stick || !cam) return;
  glm::vec3 forward = cam->Forward();
  forward.y = 0;
  glm::vec3 f = NormalizedOrZero(forward);
  // The camera's right on the ground: forward (0, 0, 1) gives (1, 0, 0).
  glm::vec3 r(f.z, 0, -f.x);
  // Normalizing means the stick sets only the heading; a half push moves as fast as a full one.
  direction = NormalizedOrZero(f * stick->Vertical() + r * stick->Horizontal());
  glm::vec3 position = transform().Position() + direction * (speed * dt);
  // A ClampPosZ of zero or less means no limit.
  if (ClampPosZ > 0) position.z = std::min(position.z, ClampPosZ);
  transform().SetPosition(position);
  glm::quat target = glm::dot(direction, direction) <= 1e-10f ? glm::quat(1, 0, 0, 0)
                                                              : engine::math::LookRotation(direction);
  transform().SetRotation(engine::math::NLerpClamped(transform().Rotation(), target, dt * roationSpeed));
}

void PlayerController::OnCollectorTriggerEnter(engine::Collider& other) {
  if (!other.gameObject().CompareTag("Leaf")) return;
  // Set, not added to, so gathering ends 0.2 s after the last leaf however many came in.
  leaveTimeLeft = LeaveTimeAdd;
  engine::GameObject& leaf = other.gameObject();
  leaf.SetActive(false);
  leaf.transform().SetParent(nullptr, true);

  engine::render::ParticleStartColor value;  // not a colour: single mode, all zero
  value.colorMin = value.colorMax = engine::Color{0, 0, 0, 0};
  // The leaf's name is its colour text. Each parsed colour is cached by name; a name that does not
  // parse leaves the all-zero value.
  if (auto it = leafColorsDictionary.find(leaf.Name()); it != leafColorsDictionary.end()) {
    value = it->second;
  } else if (auto parsed = engine::ParseHtmlColor(leaf.Name())) {
    value = engine::render::ParticleStartColor::Two(*parsed, *parsed);
    leafColorsDictionary.emplace(leaf.Name(), value);
  }
  if (auto* effect = leavesParticleMainModule.Get(); effect && !(effect->StartColor() == value))
    effect->SetStartColor(value);
  ++leavesCollected;
}

void PlayerController::CheckLeavesCount() {
  // Whole bunches only: 650 leaves at 300 per bunch make 2.
  int bunches = leavesInBunch > 0 ? leavesCollected / leavesInBunch : 0;
  if (bunches > leafBunchesCollectedTotal && bunches <= maxAmountOfLeafBunches) {
    leafBunchesCollectedTotal = bunches;
    // Linear from minimum to maximum: with the defaults, 5 of 15 bunches give 0.5 + 1/3 * 1.5 =
    // 1.0.
    float newScale = minBoxScale + (static_cast<float>(bunches) / static_cast<float>(maxAmountOfLeafBunches)) *
                                       (maxBoxScale - minBoxScale);
    engine::Log::Info("newScale=" + engine::math::FormatFloat(newScale));
    UpdateBoxScale(glm::vec3(newScale));
  }
  if (LevelController* level = LevelManager::Instance->CurrentLevelController())
    level->OnLeavesCollectUpdate(leavesCollected);
}

// Scales the box about the pivot: the offset from the pivot grows with the
// scale, so the pivot keeps its place relative to the box's contents.
void PlayerController::UpdateBoxScale(const glm::vec3& scale) {
  engine::GameObject* box = boxStorage.Get();
  engine::GameObject* pivot = boxScalePivot.Get();
  if (!box || !pivot) return;
  // Paused first, so the position and scale read below are where an interrupted tween left the
  // box, and the new one continues from there without a jump.
  if (boxLocalMoveTweener.IsPlaying()) boxLocalMoveTweener.Pause();
  if (boxScaleTweener.IsPlaying()) boxScaleTweener.Pause();
  engine::Transform& t = box->transform();
  glm::vec3 pivotPos = pivot->transform().LocalPosition();
  glm::vec3 offset = t.LocalPosition() - pivotPos;
  // Going from scale 0.5 to 1 gives a ratio of 2, so a box 1 above the pivot ends 2 above it.
  glm::vec3 ratio = scale / t.LocalScale();
  offset *= ratio;
  boxLocalMoveTweener.ChangeValues(t.LocalPosition(), pivotPos + offset);
  boxLocalMoveTweener.Restart();
  boxScaleTweener.ChangeValues(t.LocalScale(), scale);
  boxScaleTweener.Restart();
}

void PlayerController::ResetToDefault() {
  leafColorsDictionary.clear();
  if (auto* effect = leavesParticleSystem.Get()) effect->Stop();
  leavesCollected = 0;
  // Must return to 0 with the leaf count, or the box would not grow until the old bunch total was
  // passed again.
  leafBunchesCollectedTotal = 0;
  transform().SetPositionAndRotation(startPos, startRotation);
  UpdateBoxScale(defaultScale);
}

}  // namespace game
