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
#include <filesystem>
#include <functional>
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

// A script is kept as its text, read through once when it is loaded (every line checked, the
// header taken) and its events read again line by line as they are played (ScriptEvents): a
// long script then takes little more memory than its text, where its events made whole would
// take tens of bytes for each byte.
struct KeyScript {
  std::string text;  // without a byte-order mark
  std::string name;  // for messages
  // Where its dump lines' files go; empty for the current folder.
  std::filesystem::path dumpFolder;
  // False where no file a script names is to be written (the libretro core, which has no folder
  // of the player's for them): its dump lines then keep only their times.
  bool writesDumps = true;
  std::optional<std::uint32_t> seed;        // recorded scripts
  std::optional<std::int64_t> startCentis;  // recorded scripts: time of day at start, 1/100 s
  std::optional<bool> classicKeys;          // recorded scripts: true for the classic key layout
  std::optional<int> practiceLevel;         // recorded practice games: the level played from
};

// The events of a script in order, read from its text as they are asked for. It holds no
// reference to the script, so that both may move: each call is given it.
class ScriptEvents {
 public:
  explicit ScriptEvents(const KeyScript& script) { fill(script); }
  // The event that comes next; null once the script is over.
  const ScriptEvent* peek() const { return at_ < line_.size() ? &line_[at_] : nullptr; }
  void pop(const KeyScript& script);
  // Over at once, whatever is left.
  void end();

 private:
  // Reads lines until one gives events or the text ends.
  void fill(const KeyScript& script);

  std::size_t offset_ = 0;         // in the text, of the next line to read
  int lineNumber_ = 0;             // of the last line read
  std::vector<ScriptEvent> line_;  // the events of the last line read
  std::size_t at_ = 0;
};

// Every event of a script at once, for a script known to be short.
std::vector<ScriptEvent> allEvents(const KeyScript& script);

// A script error: names the line. The program exits 2 on it.
class KeyScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest key script read: far more than any game's keys, and a bound on what an endless
// input can make the program hold.
inline constexpr std::size_t kLargestKeyScript = std::size_t{16} << 20;

// Messages show the script's text escaped (see shownText).
KeyScript parseKeyScript(std::string text, const std::string& name);
// Throws KeyScriptError, also when the file cannot be read or is longer than kLargestKeyScript.
// A pipe is read as a file is; a FIFO that no program writes to yet is waited for, and `say`
// (when given) is told so once the wait has lasted a moment.
KeyScript loadKeyScript(const std::string& path,
                        const std::function<void(const std::string&)>& say = {});

}  // namespace hoplark
