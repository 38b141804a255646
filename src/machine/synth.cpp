#include "machine/synth.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "machine/rounding.h"

namespace hoplark {

namespace {

constexpr double kTimerHz = 1193182;
constexpr int kLongestDivisor = 65536;  // the timer's counter holds 16 bits; 0 counts 65536
constexpr int kTaps = 2 * Synth::kLatencySamples;
constexpr int kPhases = 64;  // table points per sample, linearly interpolated between
constexpr double kCutoffHz = 20000;
constexpr double kKaiserBeta = 8;

// The band-limited step minus the ideal one, sampled at kPhases points per sample over the
// kTaps samples around the step: row m holds offsets m - kLatencySamples + q / kPhases for
// q = 0..kPhases, so no row straddles the step and each row interpolates cleanly.
struct StepResidual {
  std::array<std::array<float, kPhases + 1>, kTaps> rows;
};

double besselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 50 && term > 1e-12 * sum; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
  }
  return sum;
}

// The low-pass kernel: a sinc at the cutoff under a Kaiser window of kTaps samples.
double kernel(double t) {
  const double x = t / Synth::kLatencySamples;
  if (x <= -1 || x >= 1) return 0;
  const double fc = 2 * kCutoffHz / Synth::kSampleRate;
  const double a = std::numbers::pi * fc * t;
  const double sinc = a == 0 ? 1 : std::sin(a) / a;
  return fc * sinc * besselI0(kKaiserBeta * std::sqrt(1 - x * x)) / besselI0(kKaiserBeta);
}

StepResidual makeStepResidual() {
  // The step is the running integral of the kernel (trapezoids on a fine grid), scaled to 1.
  constexpr int kFine = 16;
  constexpr int kPoints = kTaps * kPhases * kFine;
  constexpr double h = 1.0 / (kPhases * kFine);
  std::vector<double> step(kPoints + 1, 0.0);
  double previous = kernel(-Synth::kLatencySamples);
  for (int i = 1; i <= kPoints; ++i) {
    const double value = kernel(-Synth::kLatencySamples + i * h);
    step[i] = step[i - 1] + (previous + value) * h / 2;
    previous = value;
  }
  const double total = step[kPoints];
  StepResidual table{};
  for (int m = 0; m < kTaps; ++m) {
    const double ideal = m >= Synth::kLatencySamples ? 1 : 0;
    for (int q = 0; q <= kPhases; ++q) {
      const double banded = step[(m * kPhases + q) * kFine] / total;
      table.rows[m][q] = static_cast<float>(banded - ideal);
    }
  }
  return table;
}

const StepResidual& stepResidual() {
  static const StepResidual table = makeStepResidual();
  return table;
}

// Schedule times in sample instants, exact where they fall on one.
double sampleTime(std::int64_t micros) {
  return static_cast<double>(micros * 6) / 125.0;
}

double increment(const ScheduledSound& s) {
  return timerFrequency(s.entry.hz) / Synth::kSampleRate;
}

}  // namespace

double timerFrequency(float hz) {
  if (!(hz > 0)) return 0;
  const int divisor = std::clamp(roundInt(static_cast<float>(kTimerHz) / hz), 1, kLongestDivisor);
  const double sounding = kTimerHz / divisor;
  return sounding < Synth::kSampleRate / 2.0 ? sounding : 0;
}

void Synth::setVolume(int percent) {
  gain_ = kLevel * static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
}

void Synth::render(std::span<const ScheduledSound> schedule, std::int64_t until,
                   std::vector<std::int16_t>& out) {
  const std::int64_t last = std::max<std::int64_t>(0, until) * 6 / 125;  // floor(until * 0.048)
  while (sample_ < last) {
    if (quiet()) {
      advanceCursor(schedule, static_cast<double>(sample_ - 1));
      const std::int64_t next = std::min(last, nextAudibleSample(schedule));
      if (next > sample_) {
        out.insert(out.end(), static_cast<std::size_t>(next - sample_), 0);
        sample_ = next;
        continue;
      }
    }
    step(schedule, out);
  }
}

// Nothing sounds and no edge is still ringing out: silence can be put out wholesale.
bool Synth::quiet() const {
  return envelope_ == 0 && lastDirty_ < sample_ - kLatencySamples;
}

// The first sample instant, from the current one on, at which a playable tone sounds.
std::int64_t Synth::nextAudibleSample(std::span<const ScheduledSound> schedule) const {
  for (std::size_t i = cursor_; i < schedule.size(); ++i) {
    const ScheduledSound& s = schedule[i];
    if (increment(s) == 0) continue;
    const auto first = static_cast<std::int64_t>(std::ceil(sampleTime(s.start)));
    const auto end = static_cast<std::int64_t>(std::ceil(sampleTime(s.end())));
    if (end > std::max(first, sample_)) return std::max(first, sample_);
  }
  return std::numeric_limits<std::int64_t>::max();
}

// One sample instant: the wave runs on from the previous instant, the level follows the
// schedule, and the sample that has gathered all its edges goes out.
void Synth::step(std::span<const ScheduledSound> schedule, std::vector<std::int16_t>& out) {
  const double now = static_cast<double>(sample_);
  double t = now - 1;
  while (t < now) {
    advanceCursor(schedule, t);
    double segmentEnd = now, inc = 0;
    if (cursor_ < schedule.size()) {
      const ScheduledSound& s = schedule[cursor_];
      const double start = sampleTime(s.start);
      if (start <= t) {
        segmentEnd = std::min(now, sampleTime(s.end()));
        inc = increment(s);
      } else {
        segmentEnd = std::min(now, start);
      }
    }
    if (inc > 0) {
      lastIncrement_ = inc;
    } else if (envelope_ > 0) {
      inc = lastIncrement_;  // a tone fading out keeps its pitch
    }
    if (inc > 0) oscillate(t, segmentEnd, inc);
    t = segmentEnd;
  }
  advanceCursor(schedule, now);
  follow(sounding(schedule, now));
  putOut(out);
}

bool Synth::sounding(std::span<const ScheduledSound> schedule, double now) const {
  return cursor_ < schedule.size() && sampleTime(schedule[cursor_].start) <= now &&
         increment(schedule[cursor_]) > 0;
}

// The level ramps toward full while a tone sounds and toward nothing otherwise; the wave's
// sample at this instant is laid into the ring.
void Synth::follow(bool tone) {
  constexpr float kRampStep = 1.0f / kRampSamples;
  envelope_ = tone ? std::min(1.0f, envelope_ + kRampStep) : std::max(0.0f, envelope_ - kRampStep);
  if (envelope_ > 0) {
    slot(sample_) += envelope_ * side_;
    lastDirty_ = std::max(lastDirty_, sample_);
  }
}

// The sample kLatencySamples back has all its edges now: out it goes, at the volume's gain.
void Synth::putOut(std::vector<std::int16_t>& out) {
  float& done = slot(sample_ - kLatencySamples);
  const int value = roundInt(done * gain_);
  out.push_back(static_cast<std::int16_t>(std::clamp(value, -kPeak, kPeak)));
  done = 0;
  ++sample_;
}

void Synth::advanceCursor(std::span<const ScheduledSound> schedule, double time) {
  while (cursor_ < schedule.size() && sampleTime(schedule[cursor_].end()) <= time) ++cursor_;
}

// Runs the wave from `from` to `to` (sample instants) at `increment` cycles per sample, with a
// band-limited edge wherever it changes side.
void Synth::oscillate(double from, double to, double increment) {
  double t = from;
  for (;;) {
    const double edgePhase = side_ > 0 ? 0.5 : 1.0;
    const double at = std::max(t, t + (edgePhase - phase_) / increment);
    if (at > to) break;
    addEdge(at, -2 * side_ * envelope_);
    side_ = -side_;
    phase_ = side_ > 0 ? 0.0 : 0.5;
    t = at;
  }
  phase_ += (to - t) * increment;
}

// An edge at `at`, in (sample_ - 1, sample_]: the ideal step is in the samples already (they take
// the new side from sample_ on); the residual rounds it off across the samples around it.
void Synth::addEdge(double at, float height) {
  const StepResidual& table = stepResidual();
  const double offset = std::clamp(static_cast<double>(sample_) - at, 0.0, 1.0);
  const double position = offset * kPhases;
  const int q = std::min(static_cast<int>(position), kPhases - 1);
  const auto fraction = static_cast<float>(position - q);
  const std::int64_t first = sample_ - kLatencySamples;
  for (int m = 0; m < kTaps; ++m) {
    const auto& row = table.rows[static_cast<std::size_t>(m)];
    const float r = row[q] + fraction * (row[q + 1] - row[q]);
    slot(first + m) += height * r;
  }
  lastDirty_ = std::max(lastDirty_, first + kTaps - 1);
}

}  // namespace hoplark
