/*
 * Handles an ally's colours and its fall. A knock sets the animator's falling flag and starts a
 * timed routine, with getUp_ marking the fall in progress; EnableCollider ends both, whether the
 * routine or another caller invokes it. The two colour methods work on the renderers' own material
 * instances and leave the shared materials alone.
 */
#include "game/rescue/StickmanBlue.h"

#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

const int StickmanBlue::IsFalling = engine::render::Animator::StringToHash("isFalling");

void StickmanBlue::TransformToRed() {
  transformedToRed = true;
  std::vector<engine::render::MeshRenderer*> renderers;
  gameObject().GetComponentsInChildren(renderers, true);
  for (engine::render::MeshRenderer* renderer : renderers)
    renderer->MaterialInstance().Properties().SetColor(renderer->DrawnColorProperty(), kRed);
}

void StickmanBlue::ShowOwnColours() {
  std::vector<engine::render::MeshRenderer*> renderers;
  gameObject().GetComponentsInChildren(renderers, true);
  for (engine::render::MeshRenderer* renderer : renderers) {
    const auto& shared = renderer->SharedMaterial();
    // Without its own instance a renderer still draws the shared material, so there is nothing to
    // put back.
    if (!renderer->HasMaterialInstance() || !shared) continue;
    const std::string_view drawn = renderer->DrawnColorProperty();
    renderer->MaterialInstance().Properties().SetColor(drawn, shared->Properties().GetColor(drawn));
  }
}

void StickmanBlue::BallPush() {
  if (animator) animator->SetBool(IsFalling, true);
  // Already going down: the fall plays once, and its end gets the ally up.
  if (getUp_ || getUpAfter <= 0 || !gameObject().ActiveInHierarchy()) return;
  getUp_ = StartRoutine(GetUp());
}

void StickmanBlue::EnableCollider() {
  if (animator) animator->SetBool(IsFalling, false);
  if (getUp_) StopRoutine(getUp_);
  getUp_ = {};
}

engine::Routine StickmanBlue::GetUp() {
  co_await engine::WaitForSeconds{getUpAfter};
  // Cleared first so that EnableCollider does not try to stop the very routine that is calling it.
  getUp_ = {};
  EnableCollider();
}

void StickmanBlue::TriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("Ball")) BallPush();
}

}  // namespace game
