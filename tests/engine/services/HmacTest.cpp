/*
 * Checks request signing in its parts: raw HMAC-SHA256 bytes, Base64 text, and the authorization
 * value made from a secret and a body.
 */
#include "engine/services/Hmac.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::services {
namespace {

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: a signed char holding 0x80 or more would give a negative index.
  // 0xdc splits into 13 and 12, so "dc".
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

TEST(HmacTest, SignsBodiesWithTheSecretKeyAsTheServiceExpects) {
  const std::string secret = "16cc472e91296c839529e85491535e7e48899a1d";
  const struct {
    std::string body;
    std::string authorization;
  } cases[] = {
      {"", "kQD8b8hk+vFSTtNUF/l5v1fXjJi++PJ1ePlt/VbxMmM="},
      {"[]", "BvRPkIqao98oRNnPIsPRbAL/pkdCDlrBkbmv8OHAFoE="},
      {R"({"platform":"android","os_version":"android 9","sdk_version":"rest api v2"})",
       "PHNf1CR0802UBE0NFeCmCBw2G/QiV8ZsVplFqj7R2PE="},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(AuthorizationFor(secret, c.body), c.authorization);
  }
}

TEST(HmacTest, MatchesTheRfc4231Vector) {
  EXPECT_EQ(Hex(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

// One leftover byte gives two characters and "==", two give three and "=". The last case, ff fe,
// splits into 63, 63 and 56, which reaches the '/' end of the alphabet.
TEST(HmacTest, Base64PadsShortTails) {
  const struct {
    std::string in, out;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
  for (const auto& c : cases) EXPECT_EQ(Base64(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace engine::services
