#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/PlayerData.h"

namespace game {

// Full name of the code library that declares PlayerData. Every save carries
// it, and a stream naming any other library is not one of our records.
inline constexpr std::string_view kPlayerDataLibraryName =
    "LeafGame, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Why a byte stream is not a PlayerData record.
struct PlayerDataFormatError {
  // Byte at which the offending field starts (or where the data ran out).
  std::size_t offset = 0;
  // One line, safe to log: names the field and what was wrong with it.
  std::string what;
};

// Encodes record as one serialized PlayerData object in the Remoting Binary
// Format [MS-NRBF]: stream header, library, class with members and types, the
// three values, message end. The result is always
// kPlayerDataLibraryName.size() + 104 bytes.
std::vector<uint8_t> EncodePlayerData(const PlayerData& record);

// Decodes exactly the stream EncodePlayerData writes: the class must be
// "PlayerData" of kPlayerDataLibraryName with the members regDate (Int64),
// sessionCount and currentLevel (Int32) in that order, the object and library
// ids must agree between records, and nothing may follow the message end.
// Any other input (empty, truncated, foreign, corrupt) gives none, with the
// reason in *error when error is not null. Reads only inside bytes and
// allocates nothing proportional to any length prefix.
std::optional<PlayerData> DecodePlayerData(std::span<const uint8_t> bytes,
                                           PlayerDataFormatError* error = nullptr);

}  // namespace game
