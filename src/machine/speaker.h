#pragma once
// The speaker: a queue of tones and rests in model time, and the synthesiser that turns what it
// played into 48 kHz PCM. Timing only; waiting is the Machine's business.

#include <cstdint>
#include <optional>
#include <vector>

#include "machine/music_macro.h"
#include "machine/speaker_filter.h"
#include "machine/synth.h"

namespace hoplark {

class Speaker {
 public:
  static constexpr int kQueueEntries = 38;
  static constexpr int kSampleRate = Synth::kSampleRate;
  // How far past the last sound the samples run on: the output's lag and a cut tone's fade.
  static constexpr std::int64_t kTailMicros = 2000;

  MusicState& musicState() { return state_; }
  const MusicState& musicState() const { return state_; }

  // Entries queued and not yet finished at model time `now` (the one sounding counts).
  int queued(std::int64_t now) const;
  // Model time at which all queued sound has ended (now when nothing is queued).
  std::int64_t endOfQueue(std::int64_t now) const;
  // Model time at which the next entry finishes, freeing a place in the queue.
  std::int64_t nextEntryEnd(std::int64_t now) const;
  // Whether the speaker is quiet at `now` and has been for its tail: nothing queued sounds on.
  bool quietAt(std::int64_t now) const {
    return history_.empty() || history_.back().end() + kTailMicros <= now;
  }
  // Appends an entry that starts when the queue before it has ended, or at `now`.
  void enqueue(std::int64_t now, const SoundEntry& entry);
  // Stops the sound at `now` and empties the queue.
  void silence(std::int64_t now);

  // Everything scheduled so far, with start times: for tests of the game's sound. An entry that
  // silence stopped early keeps its start and has `cutAt` set; end() is where it stopped.
  using Scheduled = ScheduledSound;
  const std::vector<Scheduled>& history() const { return history_; }

  // Synthesis: appends the samples from the last rendered one up to model time `until` (sample
  // floor(until * 48000 / 1e6)); the sound lags the schedule by Synth::kLatencySamples. Volume
  // 0..100. A band-limited square wave, free of DC, peak at most half of full scale.
  void setVolume(int percent);
  // Sends the samples through the model of the PC speaker's cone (speaker_filter.h), or not.
  void setFilter(bool on);
  void render(std::int64_t until, std::vector<std::int16_t>& out);
  // The samples that follow those rendered, up to model time `until`, as the schedule stands:
  // what will sound unless the game changes it first. The synthesiser itself stays where it is.
  void renderAhead(std::int64_t until, std::vector<std::int16_t>& out);
  // Counts the changes of the schedule (an entry queued, the sound stopped) and of the volume
  // and the filter.
  std::uint64_t changes() const { return changes_; }

 private:
  MusicState state_;
  std::vector<Scheduled> history_;
  std::size_t queueFront_ = 0;  // entries before this one have finished playing
  Synth synth_;
  std::optional<SpeakerFilter> filter_;
  std::uint64_t changes_ = 0;

  // The samples made ahead, kept while nothing changes: the synthesiser and the filter that made
  // them run on from where they stopped, and those the model has made since are dropped.
  struct Ahead {
    Synth synth;
    std::optional<SpeakerFilter> filter;
    std::uint64_t changes = 0;
    std::int64_t from = 0;  // the sample the first one held is
    std::vector<std::int16_t> samples;
  };
  std::optional<Ahead> ahead_;
};

}  // namespace hoplark
