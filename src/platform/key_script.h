#pragma once
// Key scripts: the text files that drive a game (--input) and that --record writes.
//
// One event a line, '#' starts a comment. Each line is WHEN WHAT:
//   WHEN  @S (model seconds since start), +S (seconds after the previous event) or idle
//   WHAT  a printable character, a key name (Esc Enter Backspace Tab Space Up Down Left Right
//         Home End PgUp PgDn KP0..KP9 F1..F12), a quoted text typed one character after
//         another, numlock|capslock|scrolllock on|off, shift|ctrl|alt down|up,
//         screenshot FILE.png, text FILE, quit; and in recorded scripts the header lines
//         `seed N`, `start HH:MM:SS.cc` and `keys classic|modern` (the key layout played with).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace hoplark {

enum class When { At, After, Idle };
enum class Modifier { Shift, Ctrl, Alt };
enum class Lock { Num, Caps, Scroll };

// A physical key of the script's vocabulary.
struct ScriptKey {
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
  char ch = 0;  // Kind::Char: the printable character
  int n = 0;    // Keypad: 0..9; F: 1..12
};

struct ScriptEvent {
  enum class Kind { Key, SetLock, SetModifier, Screenshot, Text, Quit };
  When when = When::Idle;
  double seconds = 0;  // for At and After
  Kind kind = Kind::Key;
  ScriptKey key;        // Kind::Key
  Lock lock{};          // Kind::SetLock
  Modifier modifier{};  // Kind::SetModifier
  bool on = false;      // lock on / modifier down
  std::string path;     // Screenshot, Text
  int line = 0;         // line of the script, for messages
};

struct KeyScript {
  std::vector<ScriptEvent> events;
  std::optional<std::uint32_t> seed;        // recorded scripts
  std::optional<std::int64_t> startCentis;  // recorded scripts: time of day at start, 1/100 s
  std::optional<bool> classicKeys;          // recorded scripts: true for the classic key layout
};

// A script error: names the line. The program exits 2 on it.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest key script read: far more than any game's keys, and a bound on what an endless
// input can make the program hold.
inline constexpr std::size_t kLargestKeyScript = std::size_t{16} << 20;

// Messages show the script's text escaped (see shownText).
KeyScript parseKeyScript(const std::string& text, const std::string& name);
// Throws KeyScriptError, also when the file cannot be read or is longer than kLargestKeyScript.
// A pipe is read as a file is.
KeyScript loadKeyScript(const std::string& path);

// The key press a script key makes under the given lock and shift state, as the PC's keyboard
// service reports it: printable characters as themselves, Enter, Backspace, Tab and Esc as their
// control codes, other keys as character 0 and the scan code; the keypad gives digits only while
// NumLock is on. Returns nothing for a key that gives no key text (keypad 5 with NumLock off).
std::optional<KeyPress> keyPressFor(const ScriptKey& key, const ShiftState& state);

// Parses "HH:MM:SS" or "HH:MM:SS.cc" into 1/100 s since midnight.
std::optional<std::int64_t> parseTimeOfDay(const std::string& text);

// Writes recorded events as a script that replays them: `@S` times with microsecond precision.
// The header names the seed, the start time and, when given, the key layout.
class KeyScriptWriter {
 public:
  KeyScriptWriter(std::uint32_t seed, std::int64_t startCentis,
                  std::optional<bool> classicKeys = std::nullopt);
  void add(std::int64_t modelMicros, const ScriptEvent& event);
  std::string text() const;

 private:
  std::string text_;
};

}  // namespace hoplark
