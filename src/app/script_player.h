#pragma once
// Plays a key script into a Machine: keys, lock and shift changes, dumps and quit, each at its
// model time or at the first idle key wait. A dump it cannot write is said through the Machine's
// report channel, and the game plays on; the dumps of a script that writes none
// (KeyScript::writesDumps) are kept for their times alone, since the events after them may count
// from them.

#include <cstddef>
#include <cstdint>

#include "app/key_script.h"
#include "app/recording_tap.h"
#include "machine/host.h"

namespace hoplark {

class MachinePort;

class ScriptPlayer {
 public:
  // A recording tap, when given, records each key and lock or shift change the script makes, so
  // that a game recorded while a script plays into it replays whole.
  explicit ScriptPlayer(KeyScript script, RecordingTap* tap = nullptr);
  // Delivers every event due at this moment. Throws ProgramEnd for a quit event.
  void sync(MachinePort& machine, SyncPoint point);
  // Model time of the next timed event, or Host::kNever.
  std::int64_t deadline() const { return deadline_; }
  // Model time by which a key wait must reach the player again: the next event's time, or for
  // an event at an idle key wait the end of the gap before it.
  std::int64_t nextAtKeyWait() const;
  bool finished() const { return events_.peek() == nullptr; }
  const ShiftState& state() const { return state_; }
  const KeyScript& script() const { return script_; }
  // Stops the script where it stands (the player took over the keyboard).
  void stop() {
    events_.end();
    deadline_ = Host::kNever;
  }

 private:
  bool due(const MachinePort& machine, SyncPoint point) const;
  void apply(MachinePort& machine, const ScriptEvent& event);
  std::int64_t eventTime(const ScriptEvent& event) const;
  // The next event's time, kept from one event to the next: the host asks at every poll.
  void noteDeadline();

  KeyScript script_;
  ScriptEvents events_;
  std::int64_t lastEventTime_ = 0;
  std::int64_t deadline_ = Host::kNever;
  ShiftState state_;
  RecordingTap* tap_;
};

}  // namespace hoplark
