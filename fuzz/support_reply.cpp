// The support service's reply to the unread poll comes from the network: any
// bytes must read without a crash, and ids only ever come from a JSON array.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/net/Json.h"
#include "public/SupportPages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<int> ids = ParseMessageIds(text);
  if (!ids.empty()) {
    const auto json = ParseJson(text);
    if (!json || !json->is_array() || ids.size() > json->size()) __builtin_trap();
  }
  // The same bytes as an upload reply and a file name reach the page as script literals.
  const std::string script = UploadCallbackScript(text, text);
  for (unsigned char c : script)
    if (c >= 0x80) __builtin_trap();
  return 0;
}
