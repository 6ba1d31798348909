#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/services/AmplitudeSettings.h"

namespace game {

// Holds the product-analytics API key supplied with the build (checked at
// start-up: 32 lowercase hexadecimal characters). Nothing reads it and
// nothing is sent to that service.
class AmplitudeManager : public engine::Component {
 private:
  const std::string AMPLITUDE_API_KEY = engine::services::AmplitudeSettings::ProjectKey();
};

}  // namespace game
