#pragma once
// What a sound device whose buffer can be written again, where it has not yet been played, is
// handed: the speaker's samples by their place in model time (sample k sounds at model time
// k / 48000 s), the final ones and those that follow them as the schedule stands, and at each
// hand-in only what the device does not hold already. From the first sample that differs from
// what the device was given, to the end of what is known.
//
// Such a device needs no callback and no thread: the game's own thread writes at its syncs, a
// schedule that changes is written again before it is played, and the samples ahead cover a
// model that comes a little late.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace hoplark {

class RewriteFeed {
 public:
  static constexpr int kRate = 48000;
  // 0.68 s: far more than the model runs ahead or the device holds.
  static constexpr std::int64_t kRingSamples = 1 << 15;

  // Samples from model sample `at` on, for the device to hold.
  struct Write {
    std::int64_t at;
    std::span<const std::int16_t> samples;
  };

  // The next samples of the speaker.
  void push(std::span<const std::int16_t> samples);
  // The samples that follow those pushed, as the schedule stands; they replace any before.
  void pushAhead(std::span<const std::int16_t> samples);
  // The device plays afresh, model sample `from` first: it holds nothing of the feed's yet.
  void placeAt(std::int64_t from);
  // The device lost its place (a pause, an underrun): nothing is written until it is placed.
  void unplace() { placed_ = false; }
  bool placed() const { return placed_; }
  // What the device is to be given now, if anything; from then on it holds it.
  std::optional<Write> take();

  // Whether the speaker is quiet for 10 ms either side of model sample `at`, as far as is known:
  // a place to move the device's timeline where no one hears it.
  bool quietAround(std::int64_t at) const;

  // The end of the final samples, and of all that is known.
  std::int64_t written() const { return written_; }
  std::int64_t known() const { return known_; }

 private:
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  void store(std::int64_t at, std::span<const std::int16_t> samples);
  std::int16_t& slot(std::int64_t at);
  std::int16_t slot(std::int64_t at) const;

  // What is known of each sample; below held_ and dirty_, also what the device holds.
  std::vector<std::int16_t> ring_ = std::vector<std::int16_t>(kRingSamples, 0);
  std::int64_t written_ = 0;
  std::int64_t known_ = 0;
  bool placed_ = false;
  std::int64_t from_ = 0;       // the first sample of the device's place
  std::int64_t held_ = 0;       // the end of what the device holds
  std::int64_t dirty_ = kNone;  // the first sample it holds that has changed since
  std::vector<std::int16_t> out_;
};

}  // namespace hoplark
