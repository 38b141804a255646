#include "machine/speaker_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hoplark {

namespace {

// Below this a filter's memory counts as silence: it holds no denormal numbers, which are slow,
// and a run of zero samples after a tone costs nothing once the tail has died away.
constexpr double kSilent = 1e-9;

double settle(double v) {
  return std::abs(v) < kSilent ? 0 : v;
}

struct Coefficients {
  double b0, b1, b2, a1, a2;
};

// The bilinear transform of the analogue second-order sections, warped so that the corner falls
// where it is asked for.
Coefficients secondOrder(bool highPass, double hz, double q, int rate) {
  const double w = 2 * std::numbers::pi * hz / rate;
  const double alpha = std::sin(w) / (2 * q);
  const double c = std::cos(w);
  const double a0 = 1 + alpha;
  const double edge = highPass ? (1 + c) / 2 : (1 - c) / 2;
  const double middle = highPass ? -(1 + c) : 1 - c;
  return {edge / a0, middle / a0, edge / a0, -2 * c / a0, (1 - alpha) / a0};
}

Coefficients firstOrderLowPass(double hz, int rate) {
  const double k = std::tan(std::numbers::pi * hz / rate);
  return {k / (1 + k), k / (1 + k), 0, (k - 1) / (k + 1), 0};
}

template <typename Section>
void set(Section& section, const Coefficients& c) {
  section.b0 = c.b0;
  section.b1 = c.b1;
  section.b2 = c.b2;
  section.a1 = c.a1;
  section.a2 = c.a2;
}

}  // namespace

SpeakerFilter::SpeakerFilter(int sampleRate) {
  set(highPass_, secondOrder(true, kConeResonanceHz, std::numbers::sqrt2 / 2, sampleRate));
  set(breakup_, secondOrder(false, kConeBreakupHz, kConeBreakupQ, sampleRate));
  set(voiceCoil_, firstOrderLowPass(kVoiceCoilHz, sampleRate));
}

double SpeakerFilter::Biquad::run(double x) {
  const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
  x2 = x1;
  x1 = x;
  y2 = settle(y1);
  y1 = settle(y);
  return y;
}

double SpeakerFilter::run(double x) {
  return voiceCoil_.run(breakup_.run(highPass_.run(x)));
}

bool SpeakerFilter::atRest() const {
  return highPass_.atRest() && breakup_.atRest() && voiceCoil_.atRest();
}

void SpeakerFilter::apply(std::span<std::int16_t> samples, int peak) {
  const auto limit = static_cast<double>(peak);
  for (std::int16_t& sample : samples) {
    if (sample == 0 && atRest()) continue;
    const double y = std::clamp(std::round(run(sample)), -limit, limit);
    sample = static_cast<std::int16_t>(y);
  }
}

}  // namespace hoplark
