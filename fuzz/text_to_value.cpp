// Numbers, dates and times come from settings and language files: any text
// is read or refused, and what is read is a usable value.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base/TextToValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  long long whole = 0;
  for (const TIntDigits digits : {TIntDigits::Decimal, TIntDigits::DecimalOrHex}) {
    const bool read = TryStrToInt64(text, whole, digits);
    const int small = StrToIntDef(text, -7, digits);
    // StrToIntDef is TryStrToInt64 within the range of int.
    if (read && whole >= INT_MIN && whole <= INT_MAX && small != whole) std::abort();
    if ((!read || whole < INT_MIN || whole > INT_MAX) && small != -7) std::abort();
  }
  double number = 0;
  if (TryStrToFloat(text, number) && !std::isfinite(number)) std::abort();
  TDateTime when = 0;
  if (TryStrToIsoDateTime(text, when) && !std::isfinite(when)) std::abort();
  if (TryStrToTime(text, 9999, when) && !(when >= 0 && when < 10000.0 / 24)) std::abort();
  for (const TDateOrder order : {TDateOrder::MDY, TDateOrder::DMY, TDateOrder::YMD})
    if (TryStrToDateTime(text, order, when) && !std::isfinite(when)) std::abort();
  return 0;
}
