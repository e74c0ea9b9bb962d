// The web helper's lines come from another process: any bytes, cut anywhere,
// must not crash the reader, and every message read must write back to the
// line it came from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/web/WebLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte picks where the stream is cut and how long a line may be.
  const size_t cut = size ? data[0] % 17 + 1 : 1;
  WebLineReader reader(size ? data[0] * 4 + 1 : 64);
  for (size_t at = 0; at < bytes.size(); at += cut) {
    reader.Feed(bytes.substr(at, cut));
    while (auto line = reader.NextLine()) {
      auto message = DecodeWebLine(*line);
      if (!message) continue;
      const std::string again = EncodeWebMessage(*message);
      auto back = DecodeWebLine(std::string_view(again).substr(0, again.size() - 1));
      if (!back || !(*back == *message)) std::abort();
      if (again.find('\n') != again.size() - 1) std::abort();
    }
  }
  return 0;
}
