// Feeds outside text to the readers of system description files: os-release,
// user-dirs.dirs, kernel release texts and the key store's value forms.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/info/OsInfo.h"
#include "platform/system/info/XdgDirs.h"
#include "platform/system/keystore/KeyStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const OsRelease release = ParseOsRelease(text);
  (void)OsDisplayName(release);
  for (const auto& [key, value] : release)
    if (key.empty() || key.find('=') != std::string::npos) __builtin_trap();

  for (const auto& [name, path] : ParseUserDirs(text, "/home/fuzz"))
    if (path.empty() || path[0] != '/') __builtin_trap();  // only absolute folders come out

  (void)ParseKernelRelease(text);

  // A value that decodes must encode to a form that decodes to the same bytes.
  if (auto value = KeyStore::DecodeValue(text)) {
    auto again = KeyStore::DecodeValue(KeyStore::EncodeValue(*value));
    if (!again || again->type != value->type || again->data != value->data) __builtin_trap();
  }
  return 0;
}
