/*
 * Compares the pad's state at each frame with the one kept from before and passes the differences
 * to the gamepad, collecting the commands it returns. Both update and release store the new state
 * at their end, so a change is acted on once. Since pressed compares with that same stored state,
 * it has to be asked before either of them.
 */
#include "hosts/libretro/retro_pad.h"

#include <libretro.h>

#include <array>
#include <utility>

namespace hoplark {

namespace {

// A button left out of this table gives no command in update, though pressed still counts it.
constexpr auto kButtons = std::to_array<std::pair<unsigned, PadButton>>({
    {RETRO_DEVICE_ID_JOYPAD_LEFT, PadButton::Left},
    {RETRO_DEVICE_ID_JOYPAD_RIGHT, PadButton::Right},
    {RETRO_DEVICE_ID_JOYPAD_UP, PadButton::Up},
    {RETRO_DEVICE_ID_JOYPAD_DOWN, PadButton::Down},
    {RETRO_DEVICE_ID_JOYPAD_Y, PadButton::West},
    {RETRO_DEVICE_ID_JOYPAD_A, PadButton::East},
    {RETRO_DEVICE_ID_JOYPAD_SELECT, PadButton::Back},
    {RETRO_DEVICE_ID_JOYPAD_START, PadButton::Start},
});

constexpr retro_input_descriptor kDescriptors[] = {
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_LEFT, "Walk left"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_RIGHT, "Walk right"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_UP, "Climb up"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_DOWN, "Climb down"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_Y, "Jump left"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_A, "Jump right"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_START, "Pause"},
    {0, RETRO_DEVICE_JOYPAD, 0, RETRO_DEVICE_ID_JOYPAD_SELECT, "Leave (with Start)"},
    {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_X,
     "Walk left and right"},
    {0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT, RETRO_DEVICE_ID_ANALOG_Y,
     "Climb up and down"},
    {0, 0, 0, 0, nullptr},
};

bool held(std::uint32_t buttons, unsigned id) {
  return (buttons >> id & 1u) != 0;
}

}  // namespace

std::span<const retro_input_descriptor> padDescriptors() {
  return kDescriptors;
}

std::vector<PadCommand> RetroPad::update(const RetroPadState& now, std::int64_t nowMs) {
  std::vector<PadCommand> commands;
  // Rolling from Left to Right within one frame thus lets go of Left before Right goes down,
  // whatever their order in the table.
  for (const bool down : {false, true}) {
    for (const auto& [id, button] : kButtons) {
      if (held(now.buttons, id) == held(last_.buttons, id) || held(now.buttons, id) != down) {
        continue;
      }
      if (auto command = pad_.button(button, down, nowMs)) commands.push_back(*command);
    }
  }
  // A stick held still makes no new call here.
  if (now.x != last_.x || now.y != last_.y) {
    if (auto command = pad_.stick(now.x, now.y, nowMs)) commands.push_back(*command);
  }
  last_ = now;
  return commands;
}

void RetroPad::release(const RetroPadState& now) {
  pad_.release();
  // A button still down is kept as held, so the next frame does not take it for a new press.
  last_ = now;
}

}  // namespace hoplark
