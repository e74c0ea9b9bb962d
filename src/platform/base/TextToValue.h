#pragma once

#include <string_view>

#include "platform/base/DateTime.h"

// Text to numbers, dates and times: the one place the program reads them. A
// whole text must be the value; nothing around it, no blanks, is taken.

enum class IntDigits {
  Decimal,       // an optional sign and decimal digits
  DecimalOrHex,  // the same, or hexadecimal digits after "$" or "0x"
};

// A whole number with an optional sign, in the range of long long.
bool TryStrToInt64(std::string_view Text, long long& Value, IntDigits Digits = IntDigits::DecimalOrHex);
// The same in the range of int; Default for anything else.
int StrToIntDef(std::string_view Text, int Default, IntDigits Digits = IntDigits::DecimalOrHex);

// A finite number with '.' as the separator whatever the locale, an optional
// sign and exponent.
bool TryStrToFloat(std::string_view Text, double& Value);

// "yyyy-mm-dd", "yyyy-mm-dd hh:nn[:ss[.zzz]]" (or 'T' between), "hh:nn[:ss[.zzz]]",
// or a number of days.
bool TryStrToIsoDateTime(std::string_view Text, TDateTime& Value);

// How a date without a four-digit year first orders its parts.
enum class DateFieldOrder { MDY, DMY, YMD };

// "h:nn[:ss]" with ':' or '.' between the parts (milliseconds after a ':' form)
// and an optional AM/PM marker before or after; hours up to MaxHours
// (inclusive) without a marker. The result is a day fraction.
bool TryStrToTime(std::string_view Text, int MaxHours, TDateTime& Value);

// "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]", a plain number of days, or a locale date
// with an optional time after it. A date whose year is not first is read in
// Order, unless only the other order gives a valid date.
bool TryStrToDateTime(std::string_view Text, DateFieldOrder Order, TDateTime& Value);
