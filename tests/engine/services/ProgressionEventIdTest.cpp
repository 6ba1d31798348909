/*
 * Runs one table of statuses and tiers through MakeProgressionEventId, covering accepted ids as
 * well as refusals with their messages.
 */
#include "engine/services/ProgressionEventId.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::services {
namespace {

TEST(ProgressionEventId, BuildsIdsAndRejectsBadTiers) {
  // The two lengths sit on either side of the limit: 64 passes, 65 is refused. Both strings must
  // outlive cases, whose tiers are string_views into them.
  const std::string longest(64, 'a');
  const std::string tooLong(65, 'a');
  const struct {
    ProgressionStatus status;
    std::vector<std::string_view> tiers;
    std::string eventId;  // empty: rejected
    std::string problem;
  } cases[] = {
      {ProgressionStatus::Start, {"World01"}, "Start:World01", ""},
      {ProgressionStatus::Complete, {"World01", "Level05"}, "Complete:World01:Level05", ""},
      {ProgressionStatus::Fail, {"world01", "stage01", "level01"}, "Fail:world01:stage01:level01", ""},
      {ProgressionStatus::Start, {"0.1.0"}, "Start:0.1.0", ""},
      {ProgressionStatus::Start, {"a-b_c.d (e)!?", longest}, "Start:a-b_c.d (e)!?:" + longest, ""},
      {ProgressionStatus::Start, {}, "", "1 to 3 tiers, not 0"},
      {ProgressionStatus::Start, {"a", "b", "c", "d"}, "", "1 to 3 tiers, not 4"},
      {ProgressionStatus::Start, {"a", ""}, "", "progression02 is empty"},
      {ProgressionStatus::Fail, {tooLong}, "", "progression01 has 65 characters"},
      {ProgressionStatus::Complete, {"a", "b", "lev:el"}, "", "progression03 has a character outside"},
      {ProgressionStatus::Start, {"caf\xC3\xA9"}, "", "progression01 has a character outside"},
      {ProgressionStatus::Start, {"0.1.0+dev"}, "", "at position 5"},
  };
  for (const auto& c : cases) {
    // One of the two is empty in each row, so the joined text names the case.
    SCOPED_TRACE(c.eventId + c.problem);
    std::string problem;
    const auto id = MakeProgressionEventId(c.status, c.tiers, &problem);
    if (c.eventId.empty()) {
      EXPECT_EQ(id, std::nullopt);
      // Only a fragment is compared, so the wording around it may change. For "0.1.0+dev" the
      // fragment holds the zero-based index of '+', 5.
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    } else {
      ASSERT_TRUE(id.has_value()) << problem;
      EXPECT_EQ(id->eventId, c.eventId);
      // base is the id without its status, cut at the first colon: Complete:World01:Level05 leaves
      // World01:Level05.
      EXPECT_EQ(id->base, c.eventId.substr(c.eventId.find(':') + 1));
    }
  }
}

}  // namespace
}  // namespace engine::services
