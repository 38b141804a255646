#pragma once
// What a Machine needs of the world it runs in: what every host implements (the window, the
// headless host, the page; see docs/ARCHITECTURE.md for what a new one must provide).

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace hoplark {

class MachinePort;

// Where the game is when the Machine hands the host a moment of model time.
enum class SyncPoint {
  Busy,     // model time passed in a delay loop or another busy step
  Poll,     // a key poll that is not a key wait (draining typed-ahead keys)
  KeyWait,  // a key poll of a key wait: the title, a record screen, the won screen, the play
            // loop's key wait, line input
  Waiting,  // inside a pause: a foreground tune, a full sound queue, sleepOrKey, a frame wait
};

class Host {
 public:
  static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

  virtual ~Host() = default;
  // Model time has advanced to the machine's now(): deliver due input, keep pace with the world.
  // May throw ProgramEnd (the window closed, a script's quit, the idle limit).
  virtual void sync(MachinePort& machine, SyncPoint point) = 0;
  // The next model time at which the host wants sync to be called even if nothing polls.
  virtual std::int64_t deadline() const { return kNever; }
  // The next model time at which a poll of the keyboard must reach the host: before it no key
  // can come and the host has nothing to do at a poll. 0 (the default) for every poll.
  virtual std::int64_t pollDeadline() const { return 0; }
  // A frame boundary was reached and the picture changed since the last frame presented.
  virtual void present(MachinePort& /*machine*/) {}
  // Samples the speaker played, 48 kHz mono, as model time advanced (only when synthesising).
  virtual void audio(std::span<const std::int16_t> /*samples*/) {}
  // How far past model time a host wants the speaker rendered as the schedule stands (model
  // microseconds; 0 for none), and those samples, which follow the last ones played: a device
  // that plays behind real time then never waits for a model that is a little late.
  virtual std::int64_t soundLookahead() const { return 0; }
  virtual void audioAhead(std::span<const std::int16_t> /*samples*/) {}
  // At a key wait where nothing but a key can change anything (no picture waits to be shown, no
  // periodic event runs): the model time up to which its polls may pass at once, because no key
  // can come before it and the host has nothing to do until then. A host that keeps pace with
  // real time waits meanwhile, and wakes the moment input comes. At or before now() (the
  // default: 0) when none may pass.
  virtual std::int64_t idleUntil(MachinePort& /*machine*/) { return 0; }
  // The game has ended: nothing more is played, so a device stops now rather than wait, silent
  // and owed samples, while the files of the run are written.
  virtual void ended() {}
  // A service stopped the game: show the message until a key or until the window closes.
  virtual void showFatal(MachinePort& /*machine*/, std::string_view /*message*/) {}
};

}  // namespace hoplark
