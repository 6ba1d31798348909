#pragma once

#include "engine/core/Component.h"

namespace game {

// Starts the analytics service's client on its first frame, so that the
// progression events EventLogger sends from then on are delivered. The keys,
// secret and address are the client's own settings, not this component's.
class GAManager : public engine::Component {
 public:
  void Start() override;
};

}  // namespace game
