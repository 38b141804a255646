#pragma once
// Key scripts: the text files that drive a game (--input) and that --record writes
// (key_script_writer.h); this reads them.
//
// One event a line, '#' starts a comment. Each line is WHEN WHAT:
//   WHEN  @S (model seconds since start), +S (seconds after the previous event) or idle
//   WHAT  a key by its name (pc_key.h: a printable character, Esc Enter Backspace Tab Space
//         Up Down Left Right Home End PgUp PgDn KP0..KP9 F1..F12), a quoted text typed one
//         character after another, numlock|capslock|scrolllock on|off, shift|ctrl|alt down|up,
//         screenshot FILE.png, text FILE, quit; and in recorded scripts the header lines
//         `seed N`, `start HH:MM:SS.cc`, `keys classic|modern` (the key layout played with) and,
//         for a practice game, `level N`.
// A script's dumps come from whoever wrote it: the program lets them make only new files in the
// current folder (app/output_paths.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/pc_key.h"

namespace hoplark {

enum class When { At, After, Idle };
enum class Modifier { Shift, Ctrl, Alt };
enum class Lock { Num, Caps, Scroll };

struct ScriptEvent {
  enum class Kind { Key, SetLock, SetModifier, Screenshot, Text, Quit };
  When when = When::Idle;
  double seconds = 0;  // for At and After
  Kind kind = Kind::Key;
  PcKey key;            // Kind::Key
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
  std::optional<int> practiceLevel;         // recorded practice games: the level played from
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

}  // namespace hoplark
