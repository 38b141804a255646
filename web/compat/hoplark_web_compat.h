#pragma once
// What the C++ library of the browser toolchain (libc++ 13) lacks of C++20 and C++17: std::bit_cast
// and std::from_chars for reals. Included before every source of the browser build. The callers
// hand from_chars only plain decimal numbers they have checked, which strtof and its kin read the
// same way, rounded correctly.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

namespace hoplark_compat {

template <class Real, class Parse>
from_chars_result fromCharsReal(const char* first, const char* last, Real& value, Parse parse) {
  const string text(first, last);
  char* stop = nullptr;
  errno = 0;
  const Real read = parse(text.c_str(), &stop);
  const auto used = static_cast<size_t>(stop - text.c_str());
  if (used == 0) return {first, errc::invalid_argument};
  // Too large, or too small to be anything but zero: the value is left alone. A subnormal
  // result stands, as from_chars gives it.
  if (errno == ERANGE && (read == 0 || std::isinf(read)))
    return {first + used, errc::result_out_of_range};
  value = read;
  return {first + used, errc()};
}

}  // namespace hoplark_compat

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return hoplark_compat::fromCharsReal(first, last, value, strtof);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return hoplark_compat::fromCharsReal(first, last, value, strtod);
}
inline from_chars_result from_chars(const char* first, const char* last, long double& value) {
  return hoplark_compat::fromCharsReal(first, last, value, strtold);
}

}  // namespace std

#endif
