/*
 * Checks EncodePlayerData and DecodePlayerData against a byte layout written out by hand, so a
 * mistake made the same way in both directions still shows. One test compares a whole encoded
 * stream, one round-trips extreme values, and the rest cut or damage a valid stream and expect
 * std::nullopt, with the error text and offset checked where the fault is known. Positions are
 * counted from E, the end of the library name, because the length of that name is what moves
 * everything after it.
 */
#include "game/flow/PlayerDataFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace game {
namespace {

using Bytes = std::vector<uint8_t>;

// Offset just past the library name: 22 bytes of fixed records, one length
// byte, then the name.
const std::size_t E = 23 + kPlayerDataLibraryName.size();
// The library name's one-byte length prefix, with the bit that says another
// length byte follows.
const uint8_t NMore = static_cast<uint8_t>(kPlayerDataLibraryName.size() | 0x80);

// Lowest byte first: 2 gives 02 00 00 00. The cast to unsigned comes before the shifts, so -1 is
// shifted as 0xFFFFFFFF and gives four FF bytes.
Bytes Le32(int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
          static_cast<uint8_t>(u >> 24)};
}

// Shifts by 0, 8 and so on up to 56 bits and keeps the low byte each time, which gives the same
// lowest-first order as Le32.
Bytes Le64(int64_t v) {
  Bytes out;
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
  return out;
}

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// A braced part such as {10} is a vector holding the single byte 10, not ten zero bytes, because
// brace initialization prefers the element list.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Works on its own copy, so the caller's stream can serve the next case. The removed and inserted
// parts may differ in length, which shifts all later bytes. The sum at + remove must not pass the
// end.
Bytes Splice(Bytes bytes, std::size_t at, std::size_t remove, const Bytes& insert) {
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
              bytes.begin() + static_cast<std::ptrdiff_t>(at + remove));
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), insert.begin(), insert.end());
  return bytes;
}

TEST(PlayerDataFormat, WritesTheBinaryFormatLayoutByteForByte) {
  // The eight bytes of regDate all differ, so a wrong byte order in the written value cannot go
  // unnoticed.
  const PlayerData record{.regDate = 0x08DC3D1E2F405060, .sessionCount = 2, .currentLevel = 5};
  const Bytes expected = Cat({
      {0x00}, Le32(1), Le32(-1), Le32(1), Le32(0),                       // stream header
      {0x0C}, Le32(2), {static_cast<uint8_t>(kPlayerDataLibraryName.size())},
      Text(kPlayerDataLibraryName),                                      // library
      {0x05}, Le32(1), {10}, Text("PlayerData"), Le32(3),                // class
      {7}, Text("regDate"), {12}, Text("sessionCount"), {12}, Text("currentLevel"),
      {0, 0, 0}, {9, 8, 8}, Le32(2),                                     // member types, library id
      Le64(0x08DC3D1E2F405060), Le32(2), Le32(5),                        // values
      {0x0B},                                                            // message end
  });

  const Bytes bytes = EncodePlayerData(record);

  // After the name come 64 bytes describing the class, 16 bytes of values (8 + 4 + 4) and the end
  // byte, 81 in all.
  ASSERT_EQ(bytes.size(), E + 81);
  EXPECT_EQ(bytes, expected);
  // Pins the start of each value separately; the changed-byte test below relies on the same range,
  // E + 64 up to E + 80.
  EXPECT_EQ(Bytes(bytes.begin() + E + 64, bytes.begin() + E + 72), Le64(record.regDate));
  EXPECT_EQ(Bytes(bytes.begin() + E + 72, bytes.begin() + E + 76), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(Bytes(bytes.begin() + E + 76, bytes.begin() + E + 80), (Bytes{5, 0, 0, 0}));
  EXPECT_EQ(DecodePlayerData(bytes), record);
}

TEST(PlayerDataFormat, RoundTripsExtremeValues) {
  constexpr auto i32 = std::numeric_limits<int32_t>();
  constexpr auto i64 = std::numeric_limits<int64_t>();
  // The two int32 fields get opposite extremes, so a decoder that mixed them up would fail here.
  const PlayerData cases[] = {
      {0, 0, 0},
      {-1, -1, -1},
      {i64.min(), i32.min(), i32.max()},
      {i64.max(), i32.max(), i32.min()},
      {133'550'000'000'000'000, 1'000'000, 250},  // a file time in 2024
  };
  for (const PlayerData& record : cases) {
    SCOPED_TRACE(record.regDate);
    EXPECT_EQ(DecodePlayerData(EncodePlayerData(record)), record);
  }
}

// One kind of damage. corrupt receives a copy of a valid stream and returns the damaged one.
// offset is where the decoder must place the fault, which for a string is its length prefix and
// not the first wrong letter.
struct CorruptCase {
  const char* name;
  std::function<Bytes(Bytes)> corrupt;
  std::string reason;  // expected inside the error text
  std::size_t offset;
};

TEST(PlayerDataFormat, RejectsCorruptAndForeignStreamsNamingTheFault) {
  // Capturing by value matters: the returned function runs long after the parameters of setByte
  // are gone.
  auto setByte = [](std::size_t at, uint8_t value) {
    return [=](Bytes b) { b[at] = value; return b; };
  };
  // Length prefixes carry seven bits per byte, lowest first, and 0x80 says another follows. FF FF
  // FF FF 07 is 2147483647, well formed but far longer than the stream; 80 80 80 80 08 is 2^31,
  // one past int32. 8A 80 80 80 00 still means 10 but is refused, since one byte would do.
  // Changing the header's root id to 7 is reported at E + 1, where the class's own id 1 fails to
  // match it.
  const std::vector<CorruptCase> cases = {
      {"empty", [](Bytes) { return Bytes{}; }, "truncated at byte 0", 0},
      {"bad stream header type", setByte(0, 0x01), "stream header record type at byte 0 is 1, expected 0", 0},
      {"other major version", setByte(9, 2), "major version", 9},
      {"bad library record type", setByte(17, 0x0D), "library record type", 17},
      {"other library", setByte(23, 'l'), "library name at byte 22 is \"leafGame", 22},
      {"huge length prefix", [](Bytes b) { return Splice(b, 22, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}); },
       "claims 2147483647 bytes", 22},
      {"malformed length prefix", [](Bytes b) { return Splice(b, 22, 1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}); },
       "malformed length prefix", 22},
      {"length past the largest int32", [](Bytes b) { return Splice(b, 22, 1, {0x80, 0x80, 0x80, 0x80, 0x08}); },
       "malformed length prefix", 22},
      {"length prefix of six bytes", [](Bytes b) { return Splice(b, 22, 1, {NMore, 0x80, 0x80, 0x80, 0x80, 0}); },
       "malformed length prefix", 22},
      // The right length, spelled in more bytes than it needs.
      {"over-long library name length", [](Bytes b) { return Splice(b, 22, 1, {NMore, 0}); },
       "library name at byte 22 has an over-long length prefix", 22},
      {"over-long class name length", [](Bytes b) { return Splice(b, E + 5, 1, {0x8A, 0x80, 0x80, 0x80, 0}); },
       "class name at byte " + std::to_string(E + 5) + " has an over-long length prefix", E + 5},
      {"bad class record type", setByte(E, 0x04), "class record type", E},
      {"root object is another object", [](Bytes b) { return Splice(b, 1, 4, Le32(7)); },
       "object id at byte " + std::to_string(E + 1) + " is 1, expected 7", E + 1},
      {"other class, same length", setByte(E + 15, 'X'), "class name at byte " + std::to_string(E + 5) + " is \"PlayerDatX\"",
       E + 5},
      {"other class", [](Bytes b) { return Splice(b, E + 5, 11, Cat({{12}, Text("GameSettings")})); },
       "\"GameSettings\", expected \"PlayerData\"", E + 5},
      {"extra member", setByte(E + 16, 4), "member count", E + 16},
      {"members swapped", [](Bytes b) { return Splice(b, E + 29, 12, Text("currentLevel")); },
       "member name", E + 28},
      {"member of another type", setByte(E + 58, 9), "primitive type", E + 58},
      {"class in another library", setByte(E + 60, 3), "class library id", E + 60},
      {"no message end", setByte(E + 80, 0x00), "message end record type", E + 80},
      {"trailing garbage", [](Bytes b) { b.push_back(0); return b; }, "trailing data", E + 81},
  };
  const Bytes valid = EncodePlayerData({.regDate = 1, .sessionCount = 2, .currentLevel = 3});
  for (const CorruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerDataFormatError error;
    EXPECT_EQ(DecodePlayerData(c.corrupt(valid), &error), std::nullopt);
    // The reason need only occur somewhere in the text, while the offset below must match exactly.
    EXPECT_NE(error.what.find(c.reason), std::string::npos) << error.what;
    EXPECT_EQ(error.offset, c.offset) << error.what;
  }
}

TEST(PlayerDataFormat, EveryTruncationIsRejectedAsTruncated) {
  const Bytes valid = EncodePlayerData({.regDate = 42, .sessionCount = 2, .currentLevel = 5});
  // Stops one short of the full size, because the complete stream is valid.
  for (std::size_t length = 0; length < valid.size(); ++length) {
    SCOPED_TRACE(length);
    PlayerDataFormatError error;
    EXPECT_EQ(DecodePlayerData(std::span(valid).first(length), &error), std::nullopt);
    // Searching backwards from position 0 tests for a prefix. The opening parenthesis closes the
    // number, so a cut at 1 cannot pass on a text that says 12.
    EXPECT_EQ(error.what.rfind("truncated at byte " + std::to_string(length) + " (", 0), 0u) << error.what;
    // The text must name the cut itself, but the offset may point earlier, so only its upper bound
    // is checked.
    EXPECT_LE(error.offset, length);
  }
}

// The values are the only bytes a change may leave readable: any flipped bit
// in the structure must make the stream not ours.
TEST(PlayerDataFormat, AnyChangedByteOutsideTheValuesIsRejected) {
  const PlayerData record{.regDate = 42, .sessionCount = 2, .currentLevel = 5};
  const Bytes valid = EncodePlayerData(record);
  for (std::size_t at = 0; at < valid.size(); ++at) {
    // Flips the lowest bit, the highest bit, then all bits. On a length byte such as 10 the mask
    // 0x80 gives 0x8A, which claims that another length byte follows.
    for (uint8_t mask : {0x01, 0x80, 0xFF}) {
      SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << int{mask});
      Bytes changed = valid;
      changed[at] ^= mask;
      const auto decoded = DecodePlayerData(changed);
      // Half-open range over the 16 value bytes; the end byte at E + 80 counts as structure again.
      const bool inValues = at >= E + 64 && at < E + 80;
      if (inValues) {
        ASSERT_TRUE(decoded.has_value());
        // The layout holds no checksum, so a changed value still decodes, but the change has to
        // show in the result.
        EXPECT_NE(*decoded, record);
      } else {
        EXPECT_EQ(decoded, std::nullopt);
      }
    }
  }
}

}  // namespace
}  // namespace game
