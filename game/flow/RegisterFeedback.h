#pragma once

namespace game {

// Sound, vibration, the progress bar, the celebration and the settings switches.
void RegisterFeedbackComponents();

}  // namespace game
