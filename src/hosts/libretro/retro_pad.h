#pragma once
// The RetroPad of the front end's first port as the player's gamepad: the d-pad and the left
// stick walk and climb, Y (the left face button) and A (the right one) jump left and right, Start
// pauses, Select with Start leaves; judged by the gamepad's rules (app/gamepad.h) as the window's
// gamepads are. The front end names these buttons in its remapping by the descriptors below.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/gamepad.h"

struct retro_input_descriptor;

namespace hoplark {

// The pad as the front end reports it at one frame: the buttons as RETRO_DEVICE_ID_JOYPAD_ bits,
// and the left stick, each axis -32768..32767.
struct RetroPadState {
  std::uint32_t buttons = 0;
  int x = 0, y = 0;
  bool operator==(const RetroPadState&) const = default;
};

// The RetroPad's buttons and the left stick with the names of their actions, for
// RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS; the last entry is all zeros.
std::span<const retro_input_descriptor> padDescriptors();

class RetroPad {
 public:
  // What the changes since the last frame do, in order: the buttons let go of first, then those
  // pressed, then the stick.
  std::vector<PadCommand> update(const RetroPadState& now, std::int64_t nowMs);
  // Whether a button was pressed since the last frame (which ends a pause), and what it does.
  bool pressed(const RetroPadState& now) const { return (now.buttons & ~last_.buttons) != 0; }
  std::optional<PadCommand> repeat(std::int64_t nowMs) { return pad_.repeat(nowMs); }
  // Nothing held any more: a press that ended a pause goes no further, nor its repeats.
  void release(const RetroPadState& now);

  // What the pad holds, saved with a game's state and restored with it.
  struct Memory {
    Gamepad::Memory pad;
    RetroPadState last;
    bool operator==(const Memory&) const = default;
  };
  Memory memory() const { return {pad_.memory(), last_}; }
  void recall(const Memory& memory) {
    pad_.recall(memory.pad);
    last_ = memory.last;
  }

 private:
  Gamepad pad_;
  RetroPadState last_;
};

}  // namespace hoplark
