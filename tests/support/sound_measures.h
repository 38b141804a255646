#pragma once
// Measures of rendered sound for the speaker's tests: the level of one frequency and the loudness.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace hoplark::testing {

// The amplitude of one frequency in a Hann-windowed stretch of samples at `rate`.
inline double amplitudeAt(const std::vector<std::int16_t>& x, std::size_t from, std::size_t to,
                          double hz, double rate = 48000) {
  double re = 0, im = 0;
  const double n = static_cast<double>(to - from);
  for (std::size_t i = from; i < to; ++i) {
    const double k = static_cast<double>(i - from);
    const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * k / (n - 1));
    const double a = 2 * std::numbers::pi * hz * static_cast<double>(i) / rate;
    re += x[i] * w * std::cos(a);
    im += x[i] * w * std::sin(a);
  }
  return std::hypot(re, im);
}

// The root mean square of all the samples.
inline double rms(const std::vector<std::int16_t>& x) {
  double sum = 0;
  for (std::int16_t v : x) sum += static_cast<double>(v) * v;
  return x.empty() ? 0 : std::sqrt(sum / static_cast<double>(x.size()));
}

inline double decibels(double ratio) {
  return 20 * std::log10(ratio);
}

}  // namespace hoplark::testing
