#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/services/ProgressionStatus.h"

namespace engine::services {

// A progression event id split the way the attempt counter needs it.
struct ProgressionEventId {
  // "Start:World01:Level05": the status, then the tiers joined by ':'.
  std::string eventId;
  // "World01:Level05": the tiers without the status; attempts count per base.
  std::string base;
};

// Builds the id from 1 to 3 tiers of 1 to 64 characters each, drawn from
// A-Z a-z 0-9, space and - _ . ( ) ! ?. Anything else gives none and, when
// problem is not null, one line saying which tier is wrong and why.
std::optional<ProgressionEventId> MakeProgressionEventId(ProgressionStatus status,
                                                         std::span<const std::string_view> tiers,
                                                         std::string* problem = nullptr);

}  // namespace engine::services
