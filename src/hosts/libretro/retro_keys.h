#pragma once
// From a libretro front end's keyboard events (RETROK_ key codes, the character typed and the
// RETROKMOD_ modifiers) to the front end's keys (app/player_input.h), with the window's
// vocabulary: Esc, Enter, Backspace, Tab, Space, the arrows, Home, End, PgUp, PgDn, the keypad's
// digits and F1..F12 by their key, so that the keypad reaches the keyboard service to be judged by
// NumLock; every other key by the character it types. Each key is named by the USB usage its name
// in the bindings has, so that the core's keys follow the bindings as the window's do.

#include <cstdint>
#include <optional>
#include <string>

#include "app/player_input.h"
#include "machine/keyboard.h"
#include "machine/pc_key.h"

namespace hoplark {

// The USB usage of a RETROK_ key (RETROK_a 4, RETROK_KP7 95); 0 for one the bindings do not name.
int usageOfRetroKey(unsigned keycode);

// The PC key a RETROK_ key gives by itself, for the keys that go by their key.
std::optional<PcKey> namedRetroKey(unsigned keycode);

// The lock and shift states of a set of RETROKMOD_ bits. Shift counts as the left one: the
// keyboard service sets both Shift bits for either.
ShiftState shiftStateOfModifiers(std::uint16_t modifiers);

// A key-down as the front end reads it: its chord, the PC key it gives by its key alone, the
// states in force; `repeat` for a key already held.
HostKey hostKeyOfRetroKey(unsigned keycode, std::uint16_t modifiers, bool repeat);

// The code page 437 text a key-down types: empty for a key that went by its key, for Ctrl or Alt
// held (a shortcut, not typing), and for a character the PC does not have.
std::string typedTextOf(unsigned keycode, std::uint32_t character, std::uint16_t modifiers);

}  // namespace hoplark
