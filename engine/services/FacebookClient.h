#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/services/DeviceInfo.h"
#include "engine/services/FacebookSettings.h"
#include "engine/services/QueueSender.h"
#include "engine/services/SocialClient.h"

namespace engine::services {

class SqliteDatabase;

struct FacebookClientOptions {
  // The same queue database as the analytics events; rows of their own service.
  std::filesystem::path databasePath;
  FacebookSettings settings;
  DeviceInfo device;
  std::string appVersion;
  SenderOptions sender;
  // Beyond this many queued activations the oldest are dropped.
  std::size_t maxPendingEvents = 1'000;

  // analytics.db in the persistent data directory, the app's version, the
  // detected device, a 15 s flush as the service's own clients do.
  static FacebookClientOptions ForApp(FacebookSettings settings);
};

// The social service's client: app activations ("fb_mobile_activate_app" as
// a custom app event) are queued durably and sent by a sender thread of its
// own, like the analytics events. Main thread.
class FacebookClient : public SocialClient {
 public:
  explicit FacebookClient(FacebookClientOptions options);
  ~FacebookClient() override;  // Shutdown()
  FacebookClient(const FacebookClient&) = delete;
  FacebookClient& operator=(const FacebookClient&) = delete;

  bool IsInitialized() const override { return db_ != nullptr; }
  // Opens the queue and starts sending, then calls onInitComplete at once.
  // Without an app id and client token it says so once and stays
  // uninitialised.
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;

  // Activations not yet accepted by the service.
  std::size_t PendingCount() const;
  // Sends now rather than at the next interval.
  void Flush();
  // Stops sending after one last try; the queue stays for the next run.
  void Shutdown();
  const QueueSender* Sender() const { return sender_.get(); }

 private:
  bool LoadAnonId();

  FacebookClientOptions options_;
  std::unique_ptr<SqliteDatabase> db_;
  std::unique_ptr<QueueSender> sender_;
  std::string anonId_;
  bool toldNoKeys_ = false;
};

}  // namespace engine::services
