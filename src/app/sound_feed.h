#pragma once
// What an audio device's callback plays: the speaker's samples, each stamped by its place in
// model time (sample k sounds at model time k / 48000 s), read at the device's own moment. At
// each call the callback says where model time stands in real time; the feed then plays the
// samples due a short lead ago (one device period and 3 ms), so that every sample it needs has
// been made, and it follows the real clock when the device's pace strays from it.
//
// Besides the samples played, the model hands in the samples that follow them as its schedule
// stands: a device that needs them before the model gets there plays those, and a model a little
// late on a busy machine leaves no gap.
//
// The feed counts what matters to a player: underruns (a call that needed samples the model
// should have made by then and had not), late changes (samples played ahead that the model then
// changed: a tone begun or stopped later than its time) and the latency of each tone, from the
// moment its first loud sample was handed in to the moment the callback hands it to the driver.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hoplark {

struct SoundFeedStats {
  std::int64_t calls = 0;
  std::int64_t underruns = 0;       // calls short of samples the model owed
  std::int64_t missingSamples = 0;  // the samples those calls lacked
  std::int64_t resyncs = 0;         // jumps to follow the real clock
  std::int64_t lateChanges = 0;     // hand-ins that changed samples already played
  std::vector<double> latencyMs;    // one for each tone heard
};

// One line: the period, the lead, the latency of the tones (min/median/max) and the underruns.
std::string soundFeedReport(const SoundFeedStats& stats, int periodFrames, std::int64_t lead);

class SoundFeed {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kRate = 48000;

  explicit SoundFeed(int periodFrames);
  // The device, opened after the first samples came, plays periods of this many frames.
  void setPeriod(int periodFrames);

  // The next samples of the speaker, handed in at `now`.
  void push(std::span<const std::int16_t> samples, Clock::time_point now);
  // The samples that follow those pushed, as the schedule stands; they replace any before.
  void pushAhead(std::span<const std::int16_t> samples, Clock::time_point now);
  // Fills the device's buffer at `now`, when model time stands at sample `modelSample`.
  void fill(std::span<std::int16_t> out, std::int64_t modelSample, Clock::time_point now);
  // Silence follows the samples handed in ahead until more come: the samples past them are no
  // gap (the model sleeps at a key wait with the speaker quiet).
  void quietAhead() { quiet_ = true; }
  // After a pause: what was kept goes, and the next fill finds its place afresh.
  void restart();

  std::int64_t lead() const { return lead_; }
  const SoundFeedStats& stats() const { return stats_; }

 private:
  // A tone's first loud sample, the moment it was first handed in, and the moment the model
  // itself reached it (when it was handed in ahead): the tone began at the later of the two.
  struct Onset {
    std::int64_t sample;
    Clock::time_point handedIn;
    std::optional<Clock::time_point> reached;
  };
  void noteOnsets(std::int64_t from, std::int64_t to, Clock::time_point now);
  // Writes samples from model sample `at` on, noting the tones that begin among them.
  void write(std::int64_t at, std::span<const std::int16_t> samples, Clock::time_point now);
  bool quietBefore(std::int64_t at) const;
  std::int16_t& slot(std::int64_t at);
  std::int16_t slot(std::int64_t at) const;

  std::vector<std::int16_t> ring_;
  std::int64_t lead_;
  std::int64_t written_ = 0;  // the model sample the next one pushed is
  std::int64_t ahead_ = 0;    // the end of the samples handed in ahead
  std::int64_t read_ = 0;     // the model sample the next one played is
  bool placed_ = false;
  bool quiet_ = false;  // silence past ahead_, until the next samples come
  std::int64_t lastOnset_ = -1;
  std::vector<Onset> onsets_;
  SoundFeedStats stats_;
};

}  // namespace hoplark
