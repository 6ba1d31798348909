#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine::services {

// One queued event as it sits in the analytics database, oldest first by id.
struct PendingEvent {
  int64_t id = 0;
  std::string service;    // "gameanalytics"
  std::string sessionId;  // the session the event belongs to
  int64_t createdAt = 0;  // Unix seconds (UTC) when the event was queued
  std::string payload;    // the event object as JSON text
  int32_t attempts = 0;   // sends tried so far
  std::optional<int64_t> batchId;  // set while a send of the row is in flight
};

}  // namespace engine::services
