#pragma once

namespace game {

// Sound, vibration and the settings switches.
void RegisterFeedbackComponents();

}  // namespace game
