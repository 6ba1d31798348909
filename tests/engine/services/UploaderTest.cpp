#include "engine/services/Uploader.h"

#include <gtest/gtest.h>

#include "engine/services/FacebookUploader.h"

namespace engine::services {
namespace {

// Only a 400 may drop events: every answer that could change on a retry
// (or with a corrected setting) keeps them.
TEST(UploaderTest, EachAnswerMeansOneThingForTheQueue) {
  using enum SendOutcome;
  const struct {
    long status;
    SendOutcome outcome;
  } cases[] = {
      {200, Accepted}, {204, Accepted}, {400, Rejected}, {401, Unauthorized}, {403, Unauthorized},
      {413, TooLarge}, {0, Retry},      {404, Retry},    {408, Retry},        {429, Retry},
      {500, Retry},    {503, Retry},    {301, Retry},
  };
  for (const auto& c : cases) EXPECT_EQ(OutcomeOfStatus(c.status), c.outcome) << c.status;
}

TEST(UploaderTest, FormFieldsAreFullyEscaped) {
  EXPECT_EQ(FormEncode("a-Z_0.~"), "a-Z_0.~");
  EXPECT_EQ(FormEncode("1|tok&x=[\"y\"] é"), "1%7Ctok%26x%3D%5B%22y%22%5D%20%C3%A9");
}

}  // namespace
}  // namespace engine::services
