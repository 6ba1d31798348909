/*
 * Finds the collector machine by tag in Start, then answers each trigger contact with that tag by
 * starting a routine that makes leaves and flies them over. The routine spreads its work over
 * time, so the carrier may move, or the machine may go, between two leaves. Each leaf gets its own
 * tween sequence, which runs on without the routine.
 */
#include "game/leaves/PlayerLeavesTransmitter.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TransformTweens.h"

namespace game {

void PlayerLeavesTransmitter::Start() { leavesCollectorMachine = scene().FindWithTag("LeavesCollectorMachine"); }

void PlayerLeavesTransmitter::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag("LeavesCollectorMachine")) StartRoutine(TransmitLeaves());
}

engine::Routine PlayerLeavesTransmitter::TransmitLeaves() {
  int leafLayer = engine::ProjectSettings::NameToLayer("Leaf");
  for (int i = 0; i < 100; ++i) {
    // Read anew for each leaf, so the stream keeps leaving from the carrier while it moves.
    glm::vec3 start = transform().Position();
    float a = engine::Random::Range(-20.0f, 20.0f);
    int b = engine::Random::Range(0, 360);
    float c = engine::Random::Range(-20.0f, 20.0f);
    engine::GameObject* machine = leavesCollectorMachine.Get();
    if (leafPrefab && machine) {
      engine::GameObject* leaf = scene().Instantiate(*leafPrefab);
      leaf->transform().SetPositionAndRotation(start, engine::math::EulerDegrees(a, static_cast<float>(b), c));
      if (leafLayer >= 0) leaf->SetLayer(leafLayer);
      glm::vec3 end = machine->transform().Position();
      float dist = glm::distance(start, end);
      // The middle point is above the machine, 4 units over the start's height, then shifted at
      // random by up to half the distance: with dist 10, by up to 5 units.
      glm::vec3 mid = glm::vec3(end.x, start.y + 4, end.z) + engine::Random::InsideUnitSphere() * (dist * 0.5f);
      // One full turn about all three axes, with the same sign on each.
      float spin = engine::Random::Value() < 0.5f ? -360.0f : 360.0f;
      auto path = engine::tween::MovePath(leaf->transform(), {start, mid, end}, 0.5f, 10).SetEase(engine::tween::Ease::Linear);
      auto turn = engine::tween::Rotate(leaf->transform(), glm::vec3(spin), 0.5f).SetEase(engine::tween::Ease::Linear);
      engine::tween::TweenManager::Default().CreateSequence().Append(path).Join(turn);
    }
    co_await engine::WaitForSeconds(0.02f);
  }
}

}  // namespace game
