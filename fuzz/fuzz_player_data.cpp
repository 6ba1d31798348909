// Feeds arbitrary bytes to the save-file decoder. Whatever the input, the
// decoder must stay inside it and either give a record or a reason; a record
// must encode back to exactly the bytes it came from, since the reader takes
// nothing but the one layout the writer produces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/flow/PlayerDataFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> input(data, size);
  game::PlayerDataFormatError error;
  const auto record = game::DecodePlayerData(input, &error);
  if (record) {
    const auto again = game::EncodePlayerData(*record);
    if (again.size() != size || !std::equal(again.begin(), again.end(), input.begin())) std::abort();
  } else if (error.what.empty() || error.offset > size) {
    std::abort();
  }
  return 0;
}
