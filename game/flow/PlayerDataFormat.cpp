/*
 * Converts a player record to and from one fixed binary layout. Encoding appends the records in
 * order to a StreamWriter. Decoding walks the same order through a StreamReader in three stages:
 * header and library, class description, then values. The reader keeps its first error and turns
 * every later read into a failure, so each stage reads straight through and tests once at its end.
 * Both directions share the constants and the member table, so a change to either changes what is
 * written and what is accepted together.
 */
#include "game/flow/PlayerDataFormat.h"

#include <array>
#include <limits>
#include <utility>

namespace game {
namespace {

// Record types and type codes of the Remoting Binary Format that a
// PlayerData stream uses.
constexpr uint8_t kSerializedStreamHeader = 0x00;
constexpr uint8_t kClassWithMembersAndTypes = 0x05;
constexpr uint8_t kMessageEnd = 0x0B;
constexpr uint8_t kBinaryLibrary = 0x0C;
constexpr uint8_t kBinaryTypePrimitive = 0;
constexpr uint8_t kPrimitiveInt32 = 8;
constexpr uint8_t kPrimitiveInt64 = 9;

// The encoder writes these fixed root and library ids, while the decoder takes whatever ids the
// stream declares and only requires the class record to repeat them.
constexpr int32_t kRootId = 1;
constexpr int32_t kHeaderId = -1;
constexpr int32_t kMajorVersion = 1;
constexpr int32_t kMinorVersion = 0;
constexpr int32_t kLibraryId = 2;

constexpr std::string_view kClassName = "PlayerData";

struct Member {
  std::string_view name;
  uint8_t primitiveType;
};
// Supplies names and types to both directions, but the values themselves are written and read by
// hand. A change of order, type or count here needs the same change in EncodePlayerData and
// ReadValues.
constexpr std::array<Member, 3> kMembers{{
    {"regDate", kPrimitiveInt64},
    {"sessionCount", kPrimitiveInt32},
    {"currentLevel", kPrimitiveInt32},
}};

class StreamWriter {
 public:
  void Byte(uint8_t value) { bytes_.push_back(value); }
  void Int32(int32_t value) { LittleEndian(static_cast<uint32_t>(value), 4); }
  void Int64(int64_t value) { LittleEndian(static_cast<uint64_t>(value), 8); }

  // Length prefix: 7 bits per byte, low bits first, high bit set on every
  // byte but the last.
  void String(std::string_view text) {
    // A length of 200 becomes 0xC8 0x01: the low seven bits (0x48) with the high bit set, then the
    // remaining 1. An empty text is the single byte 0.
    std::size_t length = text.size();
    while (length >= 0x80) {
      Byte(static_cast<uint8_t>((length & 0x7F) | 0x80));
      length >>= 7;
    }
    Byte(static_cast<uint8_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }

  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  // Shifting fixes the byte order whatever the host's own is: 0x01020304 in four bytes comes out
  // as 04 03 02 01.
  void LittleEndian(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) Byte(static_cast<uint8_t>(value >> (8 * i)));
  }

  std::vector<uint8_t> bytes_;
};

// Text from a foreign file goes into a log line: keep it short, printable
// and on one line.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kMaxShown = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
    const char c = text[i];
    // Bytes of 0x80 and above become '?' whether char is signed or not: as negatives they fail the
    // first test, as positives the second.
    out += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  if (text.size() > kMaxShown) out += "...";
  return out + "\"";
}

// Reads fields front to back. The first failure is kept and every later read
// fails too, so a decode can test once per group of fields.
class StreamReader {
 public:
  explicit StreamReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Remaining() const { return bytes_.size() - offset_; }
  std::size_t Offset() const { return offset_; }
  bool Failed() const { return error_.has_value(); }
  // Valid only after a failure, since it dereferences the stored error without a test.
  const PlayerDataFormatError& Error() const { return *error_; }

  // Always returns false, so that a check can record its failure and return it in one statement.
  bool Fail(std::size_t at, std::string what) {
    if (!error_) error_ = PlayerDataFormatError{at, std::move(what)};
    return false;
  }

  std::optional<uint8_t> Byte(std::string_view field) {
    auto raw = Take(1, field);
    if (!raw) return std::nullopt;
    return (*raw)[0];
  }

  std::optional<int32_t> Int32(std::string_view field) {
    auto raw = Take(4, field);
    if (!raw) return std::nullopt;
    // Going through uint32_t keeps the bit pattern, so FF FF FF FF reads back as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(*raw)));
  }

  std::optional<int64_t> Int64(std::string_view field) {
    auto raw = Take(8, field);
    if (!raw) return std::nullopt;
    return static_cast<int64_t>(LittleEndian(*raw));
  }

  // A length-prefixed UTF-8 string. The view points into the input.
  std::optional<std::string_view> String(std::string_view field) {
    const std::size_t start = offset_;
    auto length = LengthPrefix(field);
    if (!length) return std::nullopt;
    // Tested here, ahead of Take, so that the error points at the length prefix and quotes the
    // claimed size. Once this passes, Take cannot fail, which is why its result is used unchecked
    // below.
    if (*length > Remaining()) {
      Fail(start, "truncated at byte " + std::to_string(bytes_.size()) + " (" + std::string(field) +
                      " at byte " + std::to_string(start) + " claims " + std::to_string(*length) +
                      " bytes, " + std::to_string(Remaining()) + " left)");
      return std::nullopt;
    }
    auto raw = Take(*length, field);
    return std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size());
  }

  // The start is noted before the read because the read moves the offset, and the error must name
  // where the field began.
  bool ExpectByte(uint8_t want, std::string_view field) {
    const std::size_t start = offset_;
    auto got = Byte(field);
    if (!got) return false;
    if (*got == want) return true;
    return Fail(start, std::string(field) + " at byte " + std::to_string(start) + " is " +
                           std::to_string(*got) + ", expected " + std::to_string(want));
  }

  bool ExpectInt32(int32_t want, std::string_view field) {
    const std::size_t start = offset_;
    auto got = Int32(field);
    if (!got) return false;
    if (*got == want) return true;
    return Fail(start, std::string(field) + " at byte " + std::to_string(start) + " is " +
                           std::to_string(*got) + ", expected " + std::to_string(want));
  }

  bool ExpectString(std::string_view want, std::string_view field) {
    const std::size_t start = offset_;
    auto got = String(field);
    if (!got) return false;
    if (*got == want) return true;
    return Fail(start, std::string(field) + " at byte " + std::to_string(start) + " is " +
                           Quoted(*got) + ", expected " + Quoted(want));
  }

 private:
  std::optional<std::span<const uint8_t>> Take(std::size_t count, std::string_view field) {
    if (Failed()) return std::nullopt;
    // Comparing with what remains, instead of adding count to the offset, cannot overflow. It also
    // keeps the offset within the input, so Remaining never wraps below zero.
    if (count > Remaining()) {
      Fail(offset_, "truncated at byte " + std::to_string(bytes_.size()) + " (" +
                        std::string(field) + " at byte " + std::to_string(offset_) + " needs " +
                        std::to_string(count) + " bytes)");
      return std::nullopt;
    }
    auto raw = bytes_.subspan(offset_, count);
    offset_ += count;
    return raw;
  }

  // At most five bytes, the value must fit a non-negative int32, and it is
  // spelled in as few bytes as it needs, as the format's writers produce: a
  // save we would write differently is not one of ours.
  std::optional<std::size_t> LengthPrefix(std::string_view field) {
    const std::size_t start = offset_;
    // Five groups of seven bits can reach 35 bits, more than a 32-bit value holds, so the sum is
    // kept in 64 and checked against the int32 limit afterwards.
    uint64_t value = 0;
    for (int i = 0; i < 5; ++i) {
      auto part = Byte(field);
      if (!part) return std::nullopt;
      value |= static_cast<uint64_t>(*part & 0x7F) << (7 * i);
      if ((*part & 0x80) == 0) {
        // Leaves the loop for the malformed-prefix error below, which also catches a fifth byte
        // that still has its high bit set.
        if (value > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) break;
        // A last byte of zero adds nothing: 0x85 0x00 spells 5 in two bytes and is refused, while
        // a lone 0x00 is a proper empty string.
        if (i > 0 && *part == 0) {
          Fail(start, std::string(field) + " at byte " + std::to_string(start) + " has an over-long length prefix (" +
                          std::to_string(i + 1) + " bytes for " + std::to_string(value) + ")");
          return std::nullopt;
        }
        return static_cast<std::size_t>(value);
      }
    }
    Fail(start, std::string(field) + " at byte " + std::to_string(start) +
                    " has a malformed length prefix");
    return std::nullopt;
  }

  static uint64_t LittleEndian(std::span<const uint8_t> raw) {
    uint64_t value = 0;
    // The cast has to come before the shift: an int cannot be shifted by the 32 to 56 bits that
    // the upper half of an Int64 needs.
    for (std::size_t i = 0; i < raw.size(); ++i) value |= static_cast<uint64_t>(raw[i]) << (8 * i);
    return value;
  }

  std::span<const uint8_t> bytes_;
  std::size_t offset_ = 0;
  std::optional<PlayerDataFormatError> error_;
};

// The ids the later records must repeat.
struct StreamIds {
  int32_t rootId = 0;
  int32_t libraryId = 0;
};

// The results of the checks are ignored on purpose, as the reader remembers a failure. The zeros
// that stand in for unread ids never leave, because the Failed test comes first.
std::optional<StreamIds> ReadHeaderAndLibrary(StreamReader& in) {
  StreamIds ids;
  in.ExpectByte(kSerializedStreamHeader, "stream header record type");
  ids.rootId = in.Int32("root object id").value_or(0);
  in.ExpectInt32(kHeaderId, "header id");
  in.ExpectInt32(kMajorVersion, "major version");
  in.ExpectInt32(kMinorVersion, "minor version");
  in.ExpectByte(kBinaryLibrary, "library record type");
  ids.libraryId = in.Int32("library id").value_or(0);
  in.ExpectString(kPlayerDataLibraryName, "library name");
  if (in.Failed()) return std::nullopt;
  return ids;
}

bool ReadClassRecord(StreamReader& in, const StreamIds& ids) {
  in.ExpectByte(kClassWithMembersAndTypes, "class record type");
  in.ExpectInt32(ids.rootId, "object id");
  in.ExpectString(kClassName, "class name");
  in.ExpectInt32(static_cast<int32_t>(kMembers.size()), "member count");
  // The description is stored by column, not by member: all names, then all binary types, then all
  // primitive types. Merging these loops would read a different layout.
  for (const Member& member : kMembers) in.ExpectString(member.name, "member name");
  for (std::size_t i = 0; i < kMembers.size(); ++i) in.ExpectByte(kBinaryTypePrimitive, "binary type");
  for (const Member& member : kMembers) in.ExpectByte(member.primitiveType, "primitive type");
  in.ExpectInt32(ids.libraryId, "class library id");
  return !in.Failed();
}

// Checks the layout only, not the meaning: a negative date or level decodes as it stands, and
// PlayerData::HasRegDate judges the date later.
std::optional<PlayerData> ReadValues(StreamReader& in) {
  PlayerData record;
  record.regDate = in.Int64("regDate").value_or(0);
  record.sessionCount = in.Int32("sessionCount").value_or(0);
  record.currentLevel = in.Int32("currentLevel").value_or(0);
  in.ExpectByte(kMessageEnd, "message end record type");
  // Runs only after a good message end, so the input has to stop exactly there.
  if (!in.Failed() && in.Remaining() != 0)
    in.Fail(in.Offset(), "trailing data after the message end: " + std::to_string(in.Remaining()) +
                             " more byte(s) from byte " + std::to_string(in.Offset()));
  if (in.Failed()) return std::nullopt;
  return record;
}

}  // namespace

std::vector<uint8_t> EncodePlayerData(const PlayerData& record) {
  StreamWriter out;
  out.Byte(kSerializedStreamHeader);
  out.Int32(kRootId);
  out.Int32(kHeaderId);
  out.Int32(kMajorVersion);
  out.Int32(kMinorVersion);
  out.Byte(kBinaryLibrary);
  out.Int32(kLibraryId);
  out.String(kPlayerDataLibraryName);
  out.Byte(kClassWithMembersAndTypes);
  out.Int32(kRootId);
  out.String(kClassName);
  out.Int32(static_cast<int32_t>(kMembers.size()));
  for (const Member& member : kMembers) out.String(member.name);
  for (std::size_t i = 0; i < kMembers.size(); ++i) out.Byte(kBinaryTypePrimitive);
  for (const Member& member : kMembers) out.Byte(member.primitiveType);
  // Repeats the id given in the library record, which ties the class to that library;
  // ReadClassRecord refuses a stream where the two differ.
  out.Int32(kLibraryId);
  out.Int64(record.regDate);
  out.Int32(record.sessionCount);
  out.Int32(record.currentLevel);
  out.Byte(kMessageEnd);
  return out.Take();
}

std::optional<PlayerData> DecodePlayerData(std::span<const uint8_t> bytes,
                                           PlayerDataFormatError* error) {
  StreamReader in(bytes);
  std::optional<PlayerData> record;
  // The class record is read only once the ids it must repeat are known, and the values only once
  // their description has matched.
  if (auto ids = ReadHeaderAndLibrary(in); ids && ReadClassRecord(in, *ids)) record = ReadValues(in);
  // Each stage comes back empty only after the reader has recorded a failure, so an error is
  // present whenever there is no record.
  if (!record && error) *error = in.Error();
  return record;
}

}  // namespace game
