// The news list comes from the network: any bytes must read without a crash,
// and every item offered must be one the window may show.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/StringUtils.h"
#include "public/News.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TNewsFilter filter;
  filter.MsgIDs = ",12,15";
  filter.LangCodes = "0407|0807";
  filter.Today = 46000;
  for (const TNewsInfo& item : ReadNewsReply(text, filter)) {
    if (item.id < 0 || IsNewsRead(filter.MsgIDs, item.id)) __builtin_trap();
    if (!StartsText("http://", item.url) && !StartsText("https://", item.url)) __builtin_trap();
    if (item.width < 0 || item.height < 0) __builtin_trap();
  }
  return 0;
}
