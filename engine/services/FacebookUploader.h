#pragma once

#include <string>

#include "engine/services/DeviceInfo.h"
#include "engine/services/FacebookSettings.h"
#include "engine/services/Uploader.h"

namespace engine::services {

// App events to the social service's Graph activities endpoint: one form
// POST of CUSTOM_APP_EVENTS carrying the queued events as its custom_events
// array, authorised by "<app id>|<client token>".
class FacebookUploader : public Uploader {
 public:
  FacebookUploader(FacebookSettings settings, DeviceInfo device, std::string anonId, std::string appVersion);

  std::string_view Name() const override { return "Facebook"; }
  SendResult Prepare(HttpClient&, const std::atomic<bool>*) override { return {SendOutcome::Accepted, {}}; }
  SendResult Send(HttpClient& http, const std::vector<PendingEvent>& rows, const std::atomic<bool>* cancel) override;

  HttpRequest RequestFor(const std::vector<PendingEvent>& rows) const;

 private:
  FacebookSettings settings_;
  DeviceInfo device_;
  std::string anonId_;
  std::string appVersion_;
};

// Percent-encodes everything but the unreserved characters (RFC 3986).
std::string FormEncode(std::string_view text);

}  // namespace engine::services
