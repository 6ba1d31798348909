#pragma once

#include <memory>
#include <string>

#include "engine/services/AnalyticsSettings.h"
#include "engine/services/ClockOffset.h"
#include "engine/services/DeviceInfo.h"
#include "engine/services/Uploader.h"

namespace engine::services {

// The analytics service's collector protocol (REST v2): an init call per
// session (its "enabled" flag and server time), then batches of events as
// one JSON array. Every body goes gzipped, signed with the secret key in the
// Authorization header.
class GameAnalyticsUploader : public Uploader {
 public:
  GameAnalyticsUploader(AnalyticsSettings settings, DeviceInfo device, std::shared_ptr<ClockOffset> offset);

  std::string_view Name() const override { return "Analytics"; }
  SendResult Prepare(HttpClient& http, const std::atomic<bool>* cancel) override;
  SendResult Send(HttpClient& http, const std::vector<PendingEvent>& rows, const std::atomic<bool>* cancel) override;

  // The request as it goes on the wire, for the given JSON text.
  HttpRequest SignedRequest(const std::string& route, const std::string& json) const;

 private:
  AnalyticsSettings settings_;
  DeviceInfo device_;
  std::shared_ptr<ClockOffset> offset_;
};

}  // namespace engine::services
