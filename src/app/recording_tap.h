#pragma once
// The one place a run's recording is written from: every key that reaches the Machine, every
// change of the lock and shift states, and the quit when the player closes the game, each at its
// model time. Whatever host the keys came from, the recording holds the PC's keys alone and
// replays exactly.

#include <cstdint>

#include "app/key_script_writer.h"
#include "machine/keyboard.h"
#include "machine/pc_key.h"

namespace hoplark {

class RecordingTap {
 public:
  explicit RecordingTap(KeyScriptWriter* writer = nullptr) : writer_(writer) {}

  void key(std::int64_t now, const PcKey& key);
  // The changes from `was` to `is`, lock by lock and shift by shift.
  void states(std::int64_t now, const ShiftState& was, const ShiftState& is);
  void quit(std::int64_t now);

 private:
  void add(std::int64_t now, ScriptEvent event);

  KeyScriptWriter* writer_;
};

}  // namespace hoplark
