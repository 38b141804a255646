#pragma once
// The one place where reals become integers: to nearest, a half going to the even neighbour, and
// integer division that truncates toward zero after rounding the dividend to 32 bits.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace hoplark {

// Rounds to the nearest integer, ties to even. Values beyond the int range saturate.
inline int roundInt(float value) {
  if (std::isnan(value)) return 0;
  const float r = std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (r <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

// Rounds to a 32-bit signed integer, or nothing when the value does not fit.
inline std::optional<std::int32_t> roundToInt32(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double r = std::nearbyint(static_cast<double>(value));
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// Rounds a double to the nearest 64-bit integer, ties to even; saturates beyond +-2^62.
inline std::int64_t roundInt64(double value) {
  if (std::isnan(value)) return 0;
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  if (value >= kLimit) return static_cast<std::int64_t>(kLimit);
  if (value <= -kLimit) return -static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(std::nearbyint(value));
}

// Integer division as the game uses it: the dividend rounded to 32 bits, the quotient truncated.
inline int intDivide(float dividend, int divisor) {
  return roundInt(dividend) / divisor;
}

// The integer part of a real toward minus infinity, as a real (used for random choices).
inline float floorReal(float value) {
  return std::floor(value);
}

}  // namespace hoplark
