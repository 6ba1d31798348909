#pragma once

#include <functional>
#include <memory>

namespace engine::services {

// The calls the game makes on the social service's client. Main thread.
class SocialClient {
 public:
  virtual ~SocialClient() = default;
  // True once Init has made the client ready.
  virtual bool IsInitialized() const = 0;
  // Makes the client ready; onInitComplete runs on the main thread once it
  // is, possibly before Init returns. A client that cannot start (no app id,
  // say) never calls it and stays uninitialised.
  virtual void Init(std::function<void()> onInitComplete) = 0;
  // Reports one activation of the app: a launch or a return from the
  // background. Ignored before the client is initialised.
  virtual void ActivateApp() = 0;
};

// The process-wide social client: the app installs one at start-up, or none.
class Social {
 public:
  static SocialClient* Instance();
  static void Install(std::unique_ptr<SocialClient> client);
  static std::unique_ptr<SocialClient> Uninstall();
};

}  // namespace engine::services
