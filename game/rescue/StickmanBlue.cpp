#include "game/rescue/StickmanBlue.h"

#include "engine/core/GameObject.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace game {

const int StickmanBlue::IsFalling = engine::render::Animator::StringToHash("isFalling");

void StickmanBlue::TransformToRed() {
  transformedToRed = true;
  auto* skinned = gameObject().GetComponentInChildren<engine::render::SkinnedMeshRenderer>(true);
  if (!skinned) return;
  if (auto* renderer = skinned->gameObject().GetComponent<engine::render::MeshRenderer>())
    renderer->MaterialInstance().Properties().SetColor("_Color", kRed);
}

void StickmanBlue::BallPush() {
  if (animator) animator->SetBool(IsFalling, true);
}

void StickmanBlue::EnableCollider() {
  if (animator) animator->SetBool(IsFalling, false);
}

void StickmanBlue::TriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("Ball")) BallPush();
}

}  // namespace game
