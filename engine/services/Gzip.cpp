/*
 * Compresses a whole buffer with a single deflate call, which works because the output is sized to
 * zlib's worst case before the call.
 */
#include "engine/services/Gzip.h"

#include <zlib.h>

namespace engine::services {

std::optional<std::string> Gzip(std::string_view bytes) {
  z_stream stream{};
  // 15 window bits plus 16 asks zlib for a gzip header and trailer.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // With Z_FINISH only Z_STREAM_END means the trailer was written; after any other result the
  // stream is incomplete and must not go out.
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace engine::services
