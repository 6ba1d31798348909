/*
 * Looks up the PlayerController among its parents once in Start, then forwards trigger entries to
 * it while the handle resolves.
 */
#include "game/leaves/LeafCollector.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace game {

void LeafCollector::Start() { playerController = gameObject().GetComponentInParent<PlayerController>(); }

void LeafCollector::OnTriggerEnter(engine::Collider& other) {
  if (PlayerController* p = playerController.Get()) p->OnCollectorTriggerEnter(other);
}

}  // namespace game
