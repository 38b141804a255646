#pragma once
// The game's own way to a PulseAudio server (PipeWire's serves the same protocol), taken before
// SDL's: it needs no thread and no callback of its own. The game's thread writes the speaker's
// samples at its syncs, the final ones and those ahead of them as the schedule stands, a few
// milliseconds past where the server reads; where the schedule then changes before the server
// has read it, those samples are written again in place. So the game wakes no more often with
// sound than without it, and a sound that changes is heard as soon as it would be through a
// callback.
//
// Each sample keeps its place in model time on the real clock, a fixed lag behind it, measured
// once the server says where it reads. A server that lost its place (an underrun, a model that
// slept with the speaker quiet) or whose clock strayed from the real one is placed afresh; so is
// one whose game thread was once held nearly as long as the margin, with a wider margin.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace hoplark {

class PulseSound {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~PulseSound() = default;

  // As SdlAudio's: where model time stands on the real clock, the samples made and those ahead
  // as the schedule stands, the model asleep with the speaker quiet, a pause, a new game.
  virtual void setClock(Clock::time_point real, std::int64_t model) = 0;
  virtual void play(std::span<const std::int16_t> samples) = 0;
  virtual void playAhead(std::span<const std::int16_t> samples) = 0;
  virtual void quietAhead() = 0;
  // The samples handed in are written at the latest here, before the game's thread sleeps, and
  // otherwise every few milliseconds of a busy stretch.
  virtual void handOver() = 0;
  // The window's start is over: its one-off waits, which a wider margin covers until then.
  virtual void startIsOver() = 0;
  virtual void pause() = 0;
  virtual void newGame() = 0;

  // One line for measurements: the lag, how far ahead the server reads, the margins, the change
  // that came nearest to being late, underruns and late changes.
  virtual std::string report() const = 0;
};

// Connects to the session's server and makes the stream, waiting at most a few seconds (on the
// opening thread); null, with the reason in `whyNot`, where there is none. Afterwards only one
// thread at a time uses it.
std::unique_ptr<PulseSound> openPulseSound(std::string& whyNot);

}  // namespace hoplark
