#pragma once
// The keys of the PC's keyboard: what a host delivers for a key struck in the window, a key
// script for a key it names, the soak's player for a key it chooses. Each key makes one key
// press for the keyboard service (keyboard.h), and each has the name scripts write it by.

#include <optional>
#include <string>
#include <string_view>

#include "machine/keyboard.h"

namespace hoplark {

// One key of the PC's keyboard.
struct PcKey {
  enum class Kind {
    Char,
    Esc,
    Enter,
    Backspace,
    Tab,
    Space,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Keypad,
    F
  };
  Kind kind = Kind::Char;
  char ch = 0;  // Kind::Char: the character the key types
  int n = 0;    // Keypad: 0..9; F: 1..12
};

// The key press a key makes under the given lock and shift state, as the PC's keyboard service
// reports it: printable characters as themselves, Enter, Backspace, Tab and Esc as their control
// codes, other keys as character 0 and the scan code; the keypad gives digits only while NumLock
// is on. Returns nothing for a key that gives no key text (keypad 5 with NumLock off).
std::optional<KeyPress> keyPressFor(const PcKey& key, const ShiftState& state);

// A character that names its own key: anything printable but the blank.
bool namesItsOwnKey(char c);

// Whether two words are the same, whatever the case of their letters: key names and the words of
// a key script are read so.
bool sameWord(std::string_view a, std::string_view b);

// The key a word names, whatever its case: a character that names itself, or one of Esc Enter
// Backspace Tab Space Up Down Left Right Home End PgUp PgDn KP0..KP9 F1..F12.
std::optional<PcKey> pcKeyNamed(std::string_view word);

// The name that pcKeyNamed reads back as the same key: the control characters a Char key may
// hold by their key names, Space for the blank. Nothing for a character no name types.
std::optional<std::string> pcKeyName(const PcKey& key);

}  // namespace hoplark
