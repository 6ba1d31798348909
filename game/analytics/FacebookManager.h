#pragma once

#include "engine/core/Component.h"

namespace game {

// Reports each activation of the app to the social service: on creation and
// on every return from the background. Until the social client says it is
// initialised, each of those asks it to initialise, with a completion that
// reports the activation. Nothing happens on pause.
class FacebookManager : public engine::Component {
 public:
  void Awake() override;
  void OnApplicationPause(bool pauseStatus) override;

 private:
  static void InitOrActivate();
};

}  // namespace game
