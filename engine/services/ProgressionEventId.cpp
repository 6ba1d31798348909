/*
 * Checks the tiers one by one and joins them into an id, stopping at the first that breaks a rule.
 * The ':' separator is itself not allowed inside a tier, so a finished id splits back into its
 * parts without ambiguity.
 */
#include "engine/services/ProgressionEventId.h"

#include <algorithm>
#include <utility>

namespace engine::services {
namespace {

constexpr std::size_t kMaxTiers = 3;
constexpr std::size_t kMaxTierLength = 64;

bool IsTierCharacter(char c) {
  // Plain ranges, unlike isalnum, do not depend on the locale; bytes above 0x7F, such as those of
  // UTF-8 letters, fail the test.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view(" -_.()!?").find(c) != std::string_view::npos;
}

// Empty when the tier is fine.
std::string TierProblem(std::string_view tier) {
  if (tier.empty()) return "is empty";
  if (tier.size() > kMaxTierLength)
    return "has " + std::to_string(tier.size()) + " characters, more than " + std::to_string(kMaxTierLength);
  const auto bad = std::find_if_not(tier.begin(), tier.end(), IsTierCharacter);
  if (bad != tier.end())
    return "has a character outside A-Z a-z 0-9 space - _ . ( ) ! ? at position " +
           std::to_string(bad - tier.begin());
  return {};
}

}  // namespace

std::optional<ProgressionEventId> MakeProgressionEventId(ProgressionStatus status,
                                                         std::span<const std::string_view> tiers,
                                                         std::string* problem) {
  auto reject = [problem](std::string why) {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  if (tiers.empty() || tiers.size() > kMaxTiers)
    return reject("a progression has 1 to 3 tiers, not " + std::to_string(tiers.size()));
  ProgressionEventId id;
  for (std::size_t i = 0; i < tiers.size(); ++i) {
    // Tier numbers in the message start at 1 but character positions at 0: the tiers "World01" and
    // "Level#5" are refused with "progression02" and "position 5".
    if (std::string why = TierProblem(tiers[i]); !why.empty())
      return reject("progression0" + std::to_string(i + 1) + " " + why);
    if (i > 0) id.base += ':';
    id.base += tiers[i];
  }
  id.eventId = std::string(ProgressionStatusName(status)) + ":" + id.base;
  return id;
}

}  // namespace engine::services
