#pragma once

#include <cmath>
#include <cstdint>

// Round to the nearest integer, halves to even (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
inline int64_t Round(double value) {
  return static_cast<int64_t>(std::nearbyint(value));
}

// Drop the fraction, toward zero.
inline int64_t Trunc(double value) {
  return static_cast<int64_t>(std::trunc(value));
}

// The fractional part, with the sign of the value.
inline double Frac(double value) {
  return value - std::trunc(value);
}
