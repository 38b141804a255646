#pragma once
// The names of the keys a player binds in hoplark.ini: the keys of a PC's keyboard as the window
// sees them, each known by its USB usage (the number a window system's key events carry), and
// combinations of one of them with Alt or Ctrl ("Alt+Enter").

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hoplark {

// A key, by its name as listed (static text), with or without Alt and Ctrl held.
struct KeyChord {
  std::string_view key;
  bool alt = false, ctrl = false;
  bool operator==(const KeyChord&) const = default;
};

// The chord a text names: "A", "keypad 4" (or "KP4"), "F1", "Alt+Enter", "Ctrl+Q", in any case.
// Nothing for a text that names no key.
std::optional<KeyChord> parseKeyChord(std::string_view text);

// The chord as it is written: "Alt+Enter".
std::string chordName(const KeyChord& chord);
// The names of several chords, ", " between them; empty for none.
std::string chordNames(std::span<const KeyChord> chords);

// The name of the key with this USB usage, empty for a key without one (the shift and lock keys).
// Both Enter keys are "Enter".
std::string_view keyNameOfUsage(int usage);

// The name nearest to a text that names no key, as a player would write the chord: "Alt+Right" for
// "alt+Rigth"; nothing when no name is near enough to be what was meant (app/nearest_name.h).
std::optional<std::string> nearestKeyChord(std::string_view text);

// Whether the key types something line input reads: a character, the blank, Enter, Backspace.
bool typesInLineInput(std::string_view key);

}  // namespace hoplark
