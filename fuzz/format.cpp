// Format strings come from language files: any text must either format or
// raise EConvertError, and never read past its arguments.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/Exception.h"
#include "platform/base/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view format(reinterpret_cast<const char*>(data), size);
  try {
    Format(format, {"text", 42, -1.5e300, 3, "\xC3\xA9", 0.125, -7});
  } catch (const EConvertError&) {
  }
  return 0;
}
