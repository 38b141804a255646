#pragma once
// From SDL's key events to the keys of the PC's keyboard service.

#include <SDL.h>

#include <optional>
#include <string>

#include "app/key_names.h"
#include "app/player_input.h"
#include "machine/pc_key.h"

namespace hoplark {

// The key of a key-down event that gives no plain character of its own: Esc, Enter, Backspace,
// Tab, Space, the arrows, Home, End, PgUp, PgDn, the keypad digits and the function keys. Other
// keys type their characters through text input events; keys outside this vocabulary give nothing.
std::optional<PcKey> pcKeyFor(const SDL_Keysym& key);

// The key of a key-down event by its name and whether Alt and Ctrl are held, as bindings name it.
KeyChord chordFor(const SDL_Keysym& key);

// A key-down or key-up event as the front end reads it.
HostKey hostKeyFor(const SDL_KeyboardEvent& event);

// Lock and shift states from SDL's modifier state. Either Shift counts as the left one: the
// keyboard service sets both Shift bits for either.
ShiftState shiftStateFor(Uint16 modifiers);

// The characters of a text input event (UTF-8) as code page 437 bytes; characters the PC's set
// does not have are left out.
std::string textToCp437(const char* utf8);

}  // namespace hoplark
