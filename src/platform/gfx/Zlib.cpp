/*
 * Packs and unpacks zlib streams held wholly in memory. Compression is one call into a buffer
 * sized for the worst case. Decompression loops over a fixed chunk, since the output size is
 * unknown until the stream ends.
 */
#include "platform/gfx/Zlib.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <string>

#include "platform/gfx/Bitmap32.h"

std::vector<uint8_t> ZCompress(const uint8_t* data, size_t size, int level) {
  // Halving the limit leaves room for what compressBound adds, so the bound cannot wrap.
  if (size > std::numeric_limits<uLong>::max() / 2) throw EGraphicError("Data too large to compress");
  if (level < -1 || level > 9) level = Z_DEFAULT_COMPRESSION;
  uLongf bound = compressBound(uLong(size));
  std::vector<uint8_t> out(bound);
  static const Bytef empty = 0;
  int rc = compress2(out.data(), &bound, size ? data : &empty, uLong(size), level);
  if (rc != Z_OK) throw EGraphicError("Compression failed (zlib error " + std::to_string(rc) + ")");
  out.resize(bound);
  return out;
}

std::vector<uint8_t> ZDecompress(const uint8_t* data, size_t size, size_t maxOutput) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EGraphicError("Cannot start decompression");
  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  static const Bytef empty = 0;
  zs.next_in = const_cast<Bytef*>(size ? data : &empty);
  size_t remaining = size;
  int rc = Z_OK;
  std::string error;
  while (true) {
    // avail_in is a uInt, so longer input goes in by steps: with a 32-bit uInt, 5368709120 bytes
    // go as 4294967295 and then 1073741825.
    if (zs.avail_in == 0 && remaining > 0) {
      uInt step = uInt(std::min<size_t>(remaining, std::numeric_limits<uInt>::max()));
      zs.avail_in = step;
      remaining -= step;
    }
    zs.next_out = chunk;
    zs.avail_out = sizeof(chunk);
    rc = inflate(&zs, Z_NO_FLUSH);
    size_t produced = sizeof(chunk) - zs.avail_out;
    // out never exceeds maxOutput, so the subtraction cannot wrap. With a limit of 20000, one full
    // chunk leaves 3616 bytes; exactly that many still pass.
    if (produced > maxOutput - out.size()) {
      error = "Compressed data expands beyond the limit of " + std::to_string(maxOutput) + " bytes";
      break;
    }
    out.insert(out.end(), chunk, chunk + produced);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_MEM_ERROR) {
      error = std::string("Corrupt compressed data") + (zs.msg ? std::string(": ") + zs.msg : std::string());
      break;
    }
    // Z_BUF_ERROR alone only means no progress was possible; it is fatal once no input is left to
    // feed.
    if (rc == Z_BUF_ERROR && zs.avail_in == 0 && remaining == 0) {
      error = "Compressed data is truncated";
      break;
    }
  }
  inflateEnd(&zs);
  if (!error.empty()) throw EGraphicError(error);
  return out;
}
