#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/leaves/PlayerController.h"

namespace engine {
class Collider;
}

namespace game {

// The trigger at the machine's mouth: hands every collider that enters it
// to the machine.
class LeafCollector : public engine::Component {
 public:
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Handle<PlayerController> playerController;
};

}  // namespace game
