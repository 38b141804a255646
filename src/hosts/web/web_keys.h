#pragma once
// From the browser's keyboard events to the keys of the PC's keyboard service, with the same
// vocabulary as the window: the keys that give no plain character by their physical key, the
// others by the character they type.

#include <cstdint>
#include <optional>
#include <string_view>

#include "machine/keyboard.h"
#include "machine/pc_key.h"

namespace hoplark {

// The lock and shift states a browser reports with each key event, as one set of bits.
enum WebKeyState : unsigned {
  kWebShift = 1,
  kWebCtrl = 2,
  kWebAlt = 4,
  kWebNumLock = 8,
  kWebCapsLock = 16,
  kWebScrollLock = 32,
};

// The key of a key-down event: `code` is the event's physical key ("Escape", "ArrowLeft",
// "Numpad7", "KeyN"), `typed` the one character its key value holds (0 when it names a key, as
// "Shift" or "F5" do). Esc, Enter, Backspace, Tab, Space, the arrows, Home, End, PgUp, PgDn, the
// keypad digits and F1..F12 go by their physical key, so that the keypad's digits reach the
// keyboard service to judge by NumLock; other keys give their character, unless Ctrl or Alt is
// held (a browser's shortcut, not typing). Keys outside the vocabulary give nothing.
std::optional<PcKey> pcKeyForCode(std::string_view code, char32_t typed, unsigned state);

// The lock and shift states of an event's bits. Either Shift counts as the left one: the keyboard
// service sets both Shift bits for either.
ShiftState shiftStateForBits(unsigned state);

}  // namespace hoplark
