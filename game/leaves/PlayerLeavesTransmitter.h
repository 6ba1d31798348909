#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace game {

// Throws a stream of 100 leaves, one every 0.02 s, along curved paths into
// the collector machine when its carrier touches it. Purely visual.
class PlayerLeavesTransmitter : public engine::Component {
 public:
  std::shared_ptr<const engine::Template> leafPrefab;
  static void Reflect(engine::FieldBuilder<PlayerLeavesTransmitter>& f) {
    f.Field("leafPrefab", &PlayerLeavesTransmitter::leafPrefab);
  }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  engine::Routine TransmitLeaves();

 private:
  engine::Handle<engine::GameObject> leavesCollectorMachine;
};

}  // namespace game
