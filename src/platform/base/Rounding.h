#pragma once

#include <cmath>
#include <cstdint>

// A whole double to int64_t; values past the range saturate and NaN gives 0, so a
// corrupt number read from a file cannot make the conversion undefined.
inline int64_t SaturatedInt64(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= 9223372036854775808.0) return INT64_MAX;
  if (whole < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(whole);
}

// A 64-bit integer to int; values past the range saturate.
inline int SaturatedInt(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

// Round to the nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
inline int64_t Round(double value) {
  return SaturatedInt64(std::nearbyint(value));
}

// Drop the fraction, toward zero.
inline int64_t Trunc(double value) {
  return SaturatedInt64(std::trunc(value));
}

// The fractional part, with the sign of the value.
inline double Frac(double value) {
  return value - std::trunc(value);
}
