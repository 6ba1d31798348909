/*
 * Makes the component's Start initialise the analytics client used for events.
 */
#include "game/analytics/GAManager.h"

#include "engine/services/Analytics.h"

namespace game {

void GAManager::Start() { engine::services::Analytics::Initialize(); }

}  // namespace game
