#pragma once
// From the browser's keyboard events to the front end's keys (app/player_input.h), with the same
// vocabulary as the window: the keys that give no plain character by their physical key, the
// others by the character they type; each physical key by the USB usage its name in the bindings
// has, so that the page's keys follow the bindings as the window's do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/key_bindings.h"
#include "app/player_input.h"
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

// The USB usage of a physical key as the browser names it ("KeyA" 4, "Numpad7" 95); 0 for a key
// the bindings have no name for.
int usageOfCode(std::string_view code);

// A key-down event as the front end reads it: its chord by the usage's name, the PC key it gives
// by its physical key alone, the lock and shift states. What it types comes apart (typedText).
HostKey hostKeyFor(std::string_view code, unsigned state, bool repeat);

// The code page 437 character a key-down event types, after its key went (empty for one that
// went by its physical key, or types nothing).
std::string typedText(std::string_view code, char32_t typed, unsigned state);

// The key events the page keeps from the browser because the bindings give them an action, one
// line each: the physical key, whether Alt and Ctrl are held (0 or 1), and the action's name in
// [keys]: "F1 0 0 key_help". The page answers those itself once the game has ended.
std::string boundKeyEvents(const KeyBindings& bindings);

}  // namespace hoplark
