// Feeds arbitrary bytes to the save-file decoder. Whatever the input, the
// decoder must stay inside it and either give a record or a reason. A record
// must survive a round trip: encoded and decoded again it is the same record.
// The bytes themselves need not come back: a stream may carry object and
// library ids other than the ones we write, as long as they agree.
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
    const auto again = game::DecodePlayerData(game::EncodePlayerData(*record));
    if (!again || !(*again == *record)) std::abort();
  } else if (error.what.empty() || error.offset > size) {
    std::abort();
  }
  return 0;
}
