/*
 * Routes creation and resume through one function, which either activates the app or initialises
 * the client first.
 */
#include "game/analytics/FacebookManager.h"

#include "engine/services/SocialClient.h"

namespace game {

void FacebookManager::Awake() { InitOrActivate(); }

void FacebookManager::OnApplicationPause(bool pauseStatus) {
  if (!pauseStatus) InitOrActivate();
}

void FacebookManager::InitOrActivate() {
  using engine::services::Social;
  // A build without the social client reports nothing.
  if (!Social::Instance()) return;
  if (Social::Instance()->IsInitialized()) {
    Social::Instance()->ActivateApp();
    return;
  }
  Social::Instance()->Init([] {
    // The client is looked up again because it may be gone when the completion runs.
    if (Social::Instance()) Social::Instance()->ActivateApp();
  });
}

}  // namespace game
