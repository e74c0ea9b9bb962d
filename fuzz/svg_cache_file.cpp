// Feeds arbitrary bytes to the readers of the rendered-picture cache's files:
// they must take or refuse them without crashing or reading outside them, and
// what they take must come back the same when written again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/svg/Md5.h"
#include "platform/svg/SvgPictureCache.h"

namespace {

void Check(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  SvgFacts facts;
  if (SvgPictureCache::DecodeFacts(bytes, facts) && SvgPictureCache::EncodeFacts(facts) != bytes)
    __builtin_trap();
  // The size the header claims, held small: a picture is only taken at the size asked for.
  const auto field = [&](size_t at) {
    const int v = size >= at + 2 ? data[at] | data[at + 1] << 8 : 1;
    return v >= 1 && v <= 64 ? v : 1;
  };
  const int width = field(12), height = field(16);
  TBitmap32 bmp;
  if (SvgPictureCache::DecodePicture(bytes, width, height, bmp)) {
    if (bmp.Width() != width || bmp.Height() != height || SvgPictureCache::EncodePicture(bmp) != bytes)
      __builtin_trap();
  } else if (!bmp.Empty()) {
    __builtin_trap();
  }
}

// The bytes with the checksum the reader expects at the offset given, so that
// what lies behind it is reached too.
std::string WithChecksum(std::string_view bytes, size_t at) {
  std::string fixed(bytes);
  if (fixed.size() < at + 16) return fixed;
  const Md5::Digest d = Md5::Of(std::string_view(fixed).substr(at + 16));
  fixed.replace(at, 16, reinterpret_cast<const char*>(d.data()), d.size());
  return fixed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  Check(WithChecksum(bytes, 12));  // facts: magic, version, checksum
  Check(WithChecksum(bytes, 20));  // pictures: magic, version, width, height, checksum
  return 0;
}
