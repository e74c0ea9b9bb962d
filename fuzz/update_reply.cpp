// The update service's reply comes from the network: any bytes must read
// without a crash, and a build is only ever taken from an object that says
// "stopped" is 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/Json.h"
#include "public/CheckUpdate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TUpdateReply r = ReadUpdateReply(text, 108);
  if (r.Build != 108) {
    const auto json = ParseJson(text);
    if (!json || JsonInteger(*json, "stopped") != 0) __builtin_trap();
  }
  if (const auto json = ParseJson(text)) {
    for (const char* key : {"stopped", "build", "forceupdate", "blog_url", "url", "update_info"}) {
      JsonInteger(*json, key);
      JsonText(*json, key);
    }
  }
  return 0;
}
