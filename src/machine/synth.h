#pragma once
// The speaker's voice: the schedule of tones and rests rendered as 48 kHz PCM. A square wave at
// the frequencies the PC's timer can make, its edges band-limited, its level ramped in and out.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "machine/music_macro.h"

namespace hoplark {

// One entry as the speaker scheduled it.
struct ScheduledSound {
  std::int64_t start = 0;
  SoundEntry entry;
  // Set when the speaker was silenced before the entry ended: the model time it stopped (its
  // start when it had not begun).
  std::optional<std::int64_t> cutAt;
  std::int64_t end() const { return cutAt ? *cutAt : start + entry.micros; }
};

// The frequency the speaker sounds for `hz`: the timer divides 1193182 Hz by a whole number.
// 0 for a rest and for what lies above half the sample rate, which cannot be played.
double timerFrequency(float hz);

class Synth {
 public:
  static constexpr int kSampleRate = 48000;
  // The output lags the schedule by this much: a band-limited edge starts before its step.
  static constexpr int kLatencySamples = 32;
  // A tone's level rises and falls over this many samples, so it starts and stops without a pop.
  static constexpr int kRampSamples = 24;
  // The square's level at volume 100. Band-limited, it peaks at 4/pi of that (when only the
  // fundamental remains), which stays below half of full scale.
  static constexpr float kLevel = 12500;
  // Half of full scale: the output never goes beyond it. The ringing of edges that follow each
  // other closely (a high tone, or a change of pitch mid-cycle) can add up past 4/pi of the
  // level; those rare peaks are held here.
  static constexpr int kPeak = 16383;

  void setVolume(int percent);
  // Appends the samples from the last one rendered up to sample floor(until * 48000 / 1e6).
  // `schedule` is in order of time and only changes at or after the time already rendered.
  void render(std::span<const ScheduledSound> schedule, std::int64_t until,
              std::vector<std::int16_t>& out);
  // The samples put out so far.
  std::int64_t rendered() const { return sample_; }

 private:
  static constexpr std::int64_t kRingSize = 128;  // a power of two above twice the latency

  bool quiet() const;
  std::int64_t nextAudibleSample(std::span<const ScheduledSound> schedule) const;
  void step(std::span<const ScheduledSound> schedule, std::vector<std::int16_t>& out);
  bool sounding(std::span<const ScheduledSound> schedule, double now) const;
  void follow(bool tone);
  void putOut(std::vector<std::int16_t>& out);
  void advanceCursor(std::span<const ScheduledSound> schedule, double time);
  void oscillate(double from, double to, double increment);
  void addEdge(double at, float height);
  float& slot(std::int64_t sample) {
    return ring_[static_cast<std::size_t>(sample & (kRingSize - 1))];
  }

  std::array<float, kRingSize> ring_{};  // samples still gathering edges, unit level
  std::int64_t sample_ = 0;              // the next sample instant (= samples put out so far)
  std::int64_t lastDirty_ = -kRingSize;  // the latest ring sample that may not be zero
  std::size_t cursor_ = 0;               // the first entry not yet over
  double phase_ = 0;                     // in cycles: high in [0, 0.5), low in [0.5, 1)
  float side_ = 1;                       // +1 high, -1 low
  double lastIncrement_ = 0;             // cycles per sample of the last tone, for its fade
  float envelope_ = 0;
  float gain_ = kLevel;
};

}  // namespace hoplark
