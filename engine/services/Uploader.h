#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/HttpClient.h"
#include "engine/services/PendingEvent.h"

namespace engine::services {

// What a service made of one request, in the terms the sender acts on.
enum class SendOutcome {
  Accepted,      // the service took every event: delete the rows
  Rejected,      // 400: the events cannot succeed as they are; delete them, log why
  Unauthorized,  // 401: wrong keys or signature; stop sending for the session
  TooLarge,      // 413: split the batch and send the halves
  Disabled,      // the service asked us not to send this session
  Retry,         // no answer, a timeout or a 5xx: keep the rows, try later
};

struct SendResult {
  SendOutcome outcome = SendOutcome::Retry;
  // For the log: the service's reasons or the network error. Never a key.
  std::string detail;
};

// One service's wire protocol, called on the sender's thread only.
class Uploader {
 public:
  virtual ~Uploader() = default;
  // "Analytics", "Facebook": how log lines name the service.
  virtual std::string_view Name() const = 0;
  // Runs before the first batch of each session until it is Accepted (the
  // analytics service's init call, say). Accepted when there is nothing to do.
  virtual SendResult Prepare(HttpClient& http, const std::atomic<bool>* cancel) = 0;
  // One request carrying every row, oldest first.
  virtual SendResult Send(HttpClient& http, const std::vector<PendingEvent>& rows, const std::atomic<bool>* cancel) = 0;
};

// The outcome an HTTP status means for a batch, the same for every service.
SendOutcome OutcomeOfStatus(long status);

}  // namespace engine::services
