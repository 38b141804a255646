/*
 * Turns the command line into an Options and writes the --help text, both from one table of rules.
 * parseOptions finds the rule an argument names, gets its value and lets the rule's apply check
 * and store it; once all arguments are read, the combination is checked. Anything wrong is thrown
 * as an OptionsError, so a caller gets a complete Options or none. The public parse functions
 * return nullopt for bad text instead, which leaves the wording of the message to whoever calls
 * them.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string_view>
#include <utility>

#include "app/ascii_case.h"
#include "app/gamepad.h"
#include "app/key_table.h"
#include "app/message_text.h"
#include "app/time_of_day.h"

namespace hoplark {

namespace {

// The name comes without its dashes, and expected must read on from "is not": --scale 11 gives
// --scale: "11" is not a whole number from 1 to 10. Because this never returns, callers can use
// their value right after the check.
[[noreturn]] void badValue(std::string_view name, const std::string& value,
                           std::string_view expected) {
  throw OptionsError("--" + std::string(name) + ": \"" + shownText(value) + "\" is not " +
                     std::string(expected));
}

// Both bounds are allowed values. Callers cast the result to a narrower type, so the bounds they
// pass must fit that type.
long long wholeNumber(std::string_view name, const std::string& value, long long low,
                      long long high, std::string_view expected) {
  const std::optional<long long> n = parseWholeNumber(value, low, high);
  if (!n) badValue(name, value, expected);
  return *n;
}

// Like parseWholeNumber, but for fractions and with the error thrown here. from_chars ignores the
// locale, so the decimal sign is a point everywhere, and it skips no leading blanks.
double realNumber(std::string_view name, const std::string& value, double low, double high,
                  std::string_view expected) {
  double x = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, x);
  // The stop test refuses trailing text, as in "30s". from_chars also reads "inf" and "nan", and a
  // NaN would pass both range comparisons, since each is false for it; isfinite is what stops it.
  if (value.empty() || error != std::errc{} || stop != end || !std::isfinite(x) || x < low ||
      x > high) {
    badValue(name, value, expected);
  }
  return x;
}

// An empty name, as from --record=, has to be refused: in Options an empty string means that the
// option was not given, and checkCombination relies on that. Whether the file can be opened is not
// looked at here.
std::string fileName(std::string_view name, const std::string& value) {
  if (value.empty()) badValue(name, value, "a file name");
  return value;
}

using enum OptionGroup;

// Names stand without dashes, and 0 means no short letter. An empty value word marks a switch, for
// which parseOptions refuses a value; otherwise the word is the placeholder shown in the help.
// Opposite switches such as fullscreen and windowed set the same field, so the one given last
// wins. Names must differ, as the search stops at the first match.
constexpr OptionRule kOptions[] = {
    {"scale", 0, "N", WindowAndSound, "window size N times 320x240 (1-10, default 3)",
     "Opens the window at {N} times 320x240 (320x200 with square pixels), from 1 to 10; the "
     "default is 3.",
     [](Options& o, const std::string& v) {
       o.scale = static_cast<int>(wholeNumber("scale", v, 1, 10, "a whole number from 1 to 10"));
     }},
    {"window", 0, "WxH", WindowAndSound, "window size in pixels, such as 1280x960",
     "Opens the window at {WxH} pixels, from 160x100 to 16384x16384. Cannot be used with "
     "--scale.",
     [](Options& o, const std::string& v) {
       // The result is stored before it is tested. That does no harm, because badValue throws and
       // parseOptions then gives up the whole Options; volume, renderer and start-time work the
       // same way.
       o.window = parseWindowSize(v);
       if (!o.window) badValue("window", v, kWindowSizeRule);
     }},
    {"fullscreen", 0, "", WindowAndSound, "start in full screen (Alt+Enter or F11 toggles it)",
     "Starts in full screen.", [](Options& o, const std::string&) { o.fullscreen = true; }},
    {"windowed", 0, "", WindowAndSound, "start in a window", "Starts in a window.",
     [](Options& o, const std::string&) { o.fullscreen = false; }},
    {"aspect", 0, "", WindowAndSound,
     "show each pixel 1.2 times as tall as wide, as the PC's monitor (4:3)",
     "Shows each pixel 1.2 times as tall as wide, as the PC's monitor did (4:3); the default.",
     [](Options& o, const std::string&) { o.aspect = true; }},
    {"no-aspect", 0, "", WindowAndSound, "show square pixels (320x200 proportions) in place of 4:3",
     "Shows square pixels (the proportions of 320x200).",
     [](Options& o, const std::string&) { o.aspect = false; }},
    {"integer-scale", 0, "", WindowAndSound,
     "enlarge each pixel by whole numbers only: sharpest, more black border",
     "Enlarges the picture by whole numbers of window pixels only, centred with black around it: "
     "no row or column is blended, at the cost of a wider border. With square pixels each pixel "
     "becomes the largest m x m block that fits. At 4:3 each pixel becomes a block a across and d "
     "down, d being the whole number nearest 1.2 times a (1x1, 2x2, 3x4, 4x5, 5x6, 6x7 and so on), "
     "for the largest a that fits; 5x6 is exactly 4:3, the others are as near as whole pixels "
     "come. The window --scale N opens (N is 3 by default) then fits N across exactly: 960x800 "
     "for 3x4. A window smaller than the picture itself shows it shrunk to fit as usual.",
     [](Options& o, const std::string&) { o.integerScale = true; }},
    {"no-integer-scale", 0, "", WindowAndSound,
     "fill the window sharply at the proportions; the default",
     "Fills the window at the picture's proportions, whole multiples first and a smooth filter "
     "for the last fraction; the default.",
     [](Options& o, const std::string&) { o.integerScale = false; }},
    {"volume", 0, "V", WindowAndSound, "sound volume 0-100 (default 100)",
     "The sound's volume, from 0 to 100; the default is 100.",
     [](Options& o, const std::string& v) {
       // The bounds and the words of the message come from the same two constants, through
       // parseVolume and volumeRule.
       o.volume = parseVolume(v);
       if (!o.volume) badValue("volume", v, volumeRule());
     }},
    {"renderer", 0, "R", WindowAndSound,
     "auto (default), gpu or software: who draws the window; see the manual",
     "Who draws the window. gpu scales the picture with the graphics card's textures. software "
     "has the processor draw it straight into the window's own surface in one pass, palette and "
     "scaling together, and puts out only the rows that changed; on a display without a "
     "graphics card this costs a small fraction of the other. auto, the default, takes the "
     "processor where OpenGL would be drawn by the processor: on an X server without direct "
     "rendering (a virtual or remote display), or where the OpenGL renderer is Mesa's llvmpipe, "
     "softpipe or swrast or lacks acceleration; elsewhere the graphics card. Both give the same "
     "picture.",
     [](Options& o, const std::string& v) {
       o.renderer = parseRenderer(v);
       if (!o.renderer) badValue("renderer", v, kRendererRule);
     }},
    {"mute", 0, "", WindowAndSound, "open no sound device",
     "Opens no sound device. The game keeps its timing.",
     [](Options& o, const std::string&) { o.mute = true; }},
    {"classic-keys", 0, "", Keys, "only the old PC's keys: the keypad with NumLock on, no arrows",
     "Gives the game exactly the keys of the old PC: the figure moves with the keypad's digits, "
     "which need NumLock on; the arrow keys do nothing.",
     [](Options& o, const std::string&) { o.classicKeys = true; }},
    {"modern-keys", 0, "", Keys, "arrows and the keypad with NumLock off play too (the default)",
     "The arrow keys and the keypad with NumLock off move the figure too; the default.",
     [](Options& o, const std::string&) { o.classicKeys = false; }},
    {"record", 0, "FILE", Playback,
     "write the keys typed, with their times, as a key script that replays",
     "Writes the keys typed in the window, with their times, the seed, the start time and the "
     "key layout, as a key script that replays the game exactly. Not with --headless or "
     "--input.",
     [](Options& o, const std::string& v) { o.record = fileName("record", v); }},
    {"input", 0, "FILE", Playback, "play the key script FILE into the game",
     "Plays the key script {FILE} into the game. In a window the game plays back in real time; "
     "typing a key ends the playback (\"replay interrupted\") and the player goes on from there. "
     "A pipe is read as a file is; a script longer than 16 MiB is refused with exit status 2.",
     [](Options& o, const std::string& v) { o.input = fileName("input", v); }},
    {"headless", 0, "", Playback,
     "no window, no sound device; model time flat out, keys from --input",
     "No window and no sound device; model time runs as fast as the program can go, and keys "
     "come from --input. A headless run neither reads nor writes the settings file, so that it "
     "depends on its command line alone.",
     [](Options& o, const std::string&) { o.headless = true; }},
    {"idle-exit", 0, "S", Playback,
     "headless: after the script, a key wait of S seconds ends the run (30)",
     "In a headless run, once the script is used up, a wait for a key longer than {S} seconds "
     "of model time ends the run with exit status 3; the default is 30.",
     [](Options& o, const std::string& v) {
       // Both ends count, so 0 is accepted; fractions and forms such as 1e3 are too.
       o.idleExitSeconds =
           realNumber("idle-exit", v, 0, 1e6, "a number of seconds from 0 to 1000000");
     }},
    {"seed", 0, "N", Playback, "seed the random generator with N (0-4294967295), not the clock",
     "Seeds the random generator with {N} (0 to 4294967295) in place of the clock.",
     [](Options& o, const std::string& v) {
       // The range is exactly that of 32 unsigned bits, so the cast keeps the value. The number is
       // read as a long long because the upper half of the range would not fit a 32-bit int.
       o.seed = static_cast<std::uint32_t>(
           wholeNumber("seed", v, 0, 4294967295LL, "a whole number from 0 to 4294967295"));
     }},
    {"start-time", 0, "HH:MM:SS[.cc]", Playback, "the time of day at start (default: now)",
     "The time of day at start; the default is now.",
     [](Options& o, const std::string& v) {
       o.startCentis = parseTimeOfDay(v);
       if (!o.startCentis) badValue("start-time", v, "a time of day HH:MM:SS or HH:MM:SS.cc");
     }},
    {"pace", 0, "X", Playback, "scale the busy costs, delay loops and key polls, by X (0.01-100)",
     "Scales the time every busy step of the game takes, its delay loops and key polls, by {X} "
     "(0.01 to 100; the default is 1).",
     [](Options& o, const std::string& v) {
       // The lower bound keeps the factor above zero.
       o.pace = realNumber("pace", v, 0.01, 100, "a number from 0.01 to 100");
     }},
    {"screenshot", 0, "FILE.png", FilesAtTheEnd, "at exit, write the last picture the game showed",
     "Writes the last picture the game showed, 320x200.",
     [](Options& o, const std::string& v) { o.screenshot = fileName("screenshot", v); }},
    {"text", 0, "FILE", FilesAtTheEnd, "at exit, write the text of the last picture",
     "Writes the text of the last picture, 25 lines of 40 characters.",
     [](Options& o, const std::string& v) { o.text = fileName("text", v); }},
    {"wav", 0, "FILE.wav", FilesAtTheEnd,
     "write the sound as heard (with the speaker filter if on) as a WAV file",
     "Writes the sound as the player hears it, 48 kHz mono: through the speaker filter when it "
     "is on (see --speaker-filter). The sound never leaves less than 1 MiB free on its disk, "
     "room kept for the high scores: at that point it is dropped whole and the run ends with "
     "exit status 1.",
     [](Options& o, const std::string& v) { o.wav = fileName("wav", v); }},
    {"level", 0, "N", PracticeAndRecords, "a practice game, no records written, from level N",
     "Plays a practice game: after the speed prompt the game starts on level {N} and goes on "
     "from there as a whole game would. A practice game never writes SCORES.DAT: the records "
     "are shown as they are, and a score better than the best is not asked for a name. The "
     "window's title says it is a practice game; a run with --headless says so once on standard "
     "error. A recording of a practice game names its level, and its replay starts there too.",
     [](Options& o, const std::string& v) {
       // Whether the game holds that level is checkPracticeLevel's to say, for 0 and the
       // numbers below as for those above: "there is no level 0", and which levels there are.
       o.practiceLevel =
           static_cast<int>(wholeNumber("level", v, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max(), "a level number"));
     },
     true},
    {"user-data", 0, "", PracticeAndRecords,
     "records in the user's data folder, F12 pictures in Pictures (Files)",
     "Keeps SCORES.DAT in the player's own data folder, $XDG_DATA_HOME/hoplark (or "
     "~/.local/share/hoplark when XDG_DATA_HOME is not set), not in the current folder, and "
     "saves the pictures of F12 in the player's Pictures folder as the desktop names it "
     "(XDG_PICTURES_DIR, from the environment or xdg-user-dirs' user-dirs.dirs) where that "
     "folder is there, else beside the records. Missing data folders are made, readable by their "
     "owner alone. When the "
     "folder is a link, not a folder of the player's, or cannot be made, the program says so and "
     "does not start, so that no record is written elsewhere. The menu entry starts the game "
     "with this option.",
     [](Options& o, const std::string&) { o.userData = true; }},
    {"speaker-filter", 0, "on|off", PracticeAndRecords,
     "the sound of a PC speaker's cone: on in a window, off headless",
     "Plays the sound as a PC's small speaker cone does: the lows below about 250 Hz and the "
     "highs above about 4 kHz fall away, so that the step click, a 10 kHz tone, is a soft tick "
     "and not as loud as the music. On by default in a window, off by default with --headless, "
     "so that the sound files of headless runs stay the same; the settings file can change the "
     "window's default.",
     [](Options& o, const std::string& v) {
       // Takes more words than the message names: yes, true and 1 count as on, no, false and 0 as
       // off, in any case.
       const std::optional<bool> on = parseYesOrNo(v);
       if (!on) badValue("speaker-filter", v, "on or off");
       o.speakerFilter = on;
     }},
    {"help", 'h', "", Other, "show this text and exit",
     "Shows every option, the keys and the files, and exits.",
     [](Options& o, const std::string&) { o.help = true; }},
    {"version", 0, "", Other, "show the program's version and exit",
     "Shows the program's name and version, and exits.",
     [](Options& o, const std::string&) { o.version = true; }},
};

// The name must match whole and in its own case: neither "--Scale" nor a shortened "--sc" finds a
// rule. The pointer leads into the static table and stays valid.
const OptionRule* findOption(std::string_view name) {
  for (const OptionRule& rule : kOptions) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

const OptionRule* findShortOption(char letter) {
  for (const OptionRule& rule : kOptions) {
    // Rules without a short letter hold 0 and are skipped, so that a zero character cannot match
    // them.
    if (rule.shortName != 0 && rule.shortName == letter) return &rule;
  }
  return nullptr;
}

// The option an argument names, and where its "=value" begins (npos for none).
std::pair<const OptionRule*, std::size_t> optionNamed(const std::string& arg) {
  // Short options are exactly a dash and one letter. "-hx" is not split into letters but falls
  // through to "unexpected argument", as do a lone "-" and a lone "--".
  if (arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
    const OptionRule* rule = findShortOption(arg[1]);
    if (!rule) throw OptionsError("unknown option \"" + shownText(arg) + "\"");
    // A short option has no "=value" form; one that took a value would get it from the next
    // argument.
    return {rule, std::string::npos};
  }
  if (!arg.starts_with("--") || arg.size() == 2) {
    throw OptionsError("unexpected argument \"" + shownText(arg) + "\"");
  }
  const std::size_t equals = arg.find('=');
  // In "--scale=4" the sign is at 7, so 5 characters from position 2 give "scale". Without a sign
  // the count stays npos, which takes the rest. Only the first sign splits, so a value may itself
  // contain "=".
  const OptionRule* rule = findOption(
      std::string_view(arg).substr(2, equals == std::string::npos ? equals : equals - 2));
  if (!rule) throw OptionsError("unknown option \"" + shownText(arg) + "\"");
  return {rule, equals};
}

// Options that cannot work together.
void checkCombination(const Options& o) {
  // Asking for help or the version wins over a clash between other options. It does not excuse a
  // bad value: "--help --scale 11" still fails, as each value was checked when it was applied.
  if (o.help || o.version) return;
  if (!o.record.empty() && o.headless) {
    throw OptionsError(
        "--record records the keys typed in a window; it does not work with "
        "--headless");
  }
  // Testing for empty strings is enough to see whether a file option was given, because fileName
  // lets no empty name through.
  if (!o.record.empty() && !o.input.empty()) {
    throw OptionsError("--record and --input cannot be used together");
  }
  if (o.scale && o.window) throw OptionsError("--scale and --window cannot be used together");
}

// The column the words of --help begin in.
constexpr std::size_t kHelpColumn = 30;

std::string helpLine(std::string left, std::string_view words) {
  // Pads to the column, or to two blanks past a left part that is too long for it. "  --start-time
  // HH:MM:SS[.cc]" has 28 characters and just reaches column 30; a longer one pushes its own words
  // to the right and leaves the other lines alone.
  left.resize(std::max(left.size() + 2, kHelpColumn), ' ');
  return left + std::string(words) + "\n";
}

// Goes through the whole table once for each group, so the groups follow kOptionGroups and the
// options inside a group follow the table. A rule may therefore stand anywhere in the table; its
// group decides where it is listed.
std::string optionsHelp(int levels) {
  std::string text;
  for (const OptionGroup group : kOptionGroups) {
    text += "\n" + std::string(optionGroupTitle(group)) + ":\n";
    for (const OptionRule& rule : kOptions) {
      if (rule.group != group) continue;
      std::string left = "  ";
      // Gives "  -h, --help"; options without a letter begin with their dashes right after the
      // indent.
      if (rule.shortName != 0) left += "-" + std::string(1, rule.shortName) + ", ";
      left += "--" + std::string(rule.name);
      if (!rule.value.empty()) left += " " + std::string(rule.value);
      text += helpLine(left, helpWords(rule, levels));
    }
  }
  return text;
}

// Lists the default keys by place and then the gamepad's buttons. It reads the tables and not the
// player's own bindings, which is why the closing note points to hoplark.ini.
std::string keysHelp() {
  std::string text;
  for (const KeyPlace place : kKeyPlaces) {
    std::string title(keyPlaceTitle(place));
    // The title now follows a word, so "In the game" becomes "Keys in the game:". front needs a
    // title that is not empty, and tolower is undefined for negative values, hence the unsigned
    // char.
    title.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(title.front())));
    text += "\nKeys " + title + ":\n";
    for (const KeyRow& row : keyRows()) {
      if (row.place == place) text += helpLine("  " + listedKeyNames(row), row.help);
    }
    text += "  " + std::string(keyPlaceNote(place)) + "\n";
  }
  text += "\nWith a gamepad:\n";
  for (const PadRow& row : padRows()) text += helpLine("  " + std::string(row.buttons), row.help);
  text += "  " + std::string(kKeysFileNote) + "\n";
  return text;
}

// Laid out by hand so that the words start at column 30, like the lines of helpLine; a change of
// kHelpColumn has to be made here and in the Windows text as well.
constexpr std::string_view kPosixFiles =
    "\n"
    "Files:\n"
    "  SCORES.DAT                  the table of records, in the current folder; with\n"
    "                              --user-data in $XDG_DATA_HOME/hoplark (else\n"
    "                              ~/.local/share/hoplark); the F12 pictures then go\n"
    "                              to the Pictures folder (XDG_PICTURES_DIR) where named\n"
    "  hoplark.ini                 the settings of window runs, in $XDG_CONFIG_HOME/hoplark\n"
    "                              (else ~/.config/hoplark)\n";
constexpr std::string_view kWindowsFiles =
    "\n"
    "Files:\n"
    "  SCORES.DAT                  the table of records, in the current folder; with\n"
    "                              --user-data in %APPDATA%\\Hoplark, with the F12 pictures\n"
    "  hoplark.ini                 the settings of window runs, in %APPDATA%\\Hoplark\n";
// The folders are the system's: Windows names its own (user_folders.h).
constexpr std::string_view kFiles =
    std::filesystem::path::preferred_separator == '/' ? kPosixFiles : kWindowsFiles;

}  // namespace

// There is no default label, so a compiler that warns about unhandled enumerators can point out a
// new group. Other shares the return at the end, which gives every path a value.
std::string_view optionGroupTitle(OptionGroup group) {
  switch (group) {
    case WindowAndSound:
      return "Window and sound";
    case Keys:
      return "Keys";
    case PracticeAndRecords:
      return "Practice, records and the speaker";
    case Playback:
      return "Recording and playing back";
    case FilesAtTheEnd:
      return "Files written at the end";
    case Other:
      break;
  }
  return "Other";
}

std::span<const OptionRule> optionRules() {
  return kOptions;
}

// Reads a decimal number that must fill the whole text and lie from low to high, both included.
// Leading blanks, a plus sign and trailing characters all give nullopt, and so does a number too
// large for a long long, which from_chars reports as an error.
std::optional<long long> parseWholeNumber(std::string_view text, long long low, long long high) {
  long long n = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, n);
  if (text.empty() || error != std::errc{} || stop != end || n < low || n > high) {
    return std::nullopt;
  }
  return n;
}

// An unknown word gives nullopt, which differs from a clear no: callers have to test for a value
// before they read the answer.
std::optional<bool> parseYesOrNo(std::string_view text) {
  const std::string word = lowerCase(text);
  if (word == "yes" || word == "on" || word == "true" || word == "1") return true;
  if (word == "no" || word == "off" || word == "false" || word == "0") return false;
  return std::nullopt;
}

std::optional<int> parseVolume(std::string_view text) {
  const std::optional<long long> n = parseWholeNumber(text, kSilentVolume, kFullVolume);
  if (!n) return std::nullopt;
  return static_cast<int>(*n);
}

std::string_view volumeRule() {
  // Built once, at the first call, and kept, because the function returns a view: a plain local
  // string would be gone by the time the caller read it.
  static const std::string rule =
      "a whole number from " + std::to_string(kSilentVolume) + " to " + std::to_string(kFullVolume);
  return rule;
}

std::optional<WindowSize> parseWindowSize(std::string_view text) {
  // The first x of either case splits the text, so "1280x960" gives 1280 and 960. In "1280x960x2"
  // the second part is "960x2", which is no whole number, so the size is refused; a missing side
  // is refused as empty text.
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  // Width and height have separate lower limits but share the upper one.
  const auto width = parseWholeNumber(text.substr(0, x), kSmallestWindow.width, kLargestWindowSide);
  const auto height =
      parseWholeNumber(text.substr(x + 1), kSmallestWindow.height, kLargestWindowSide);
  if (!width || !height) return std::nullopt;
  return WindowSize{static_cast<int>(*width), static_cast<int>(*height)};
}

// The number of levels is passed in and not written in the table: with 8 levels, the words of
// --level end in " (1-8)". Other rules get their words unchanged.
std::string helpWords(const OptionRule& rule, int levels) {
  std::string words(rule.help);
  if (rule.namesLevels) words += " (1-" + std::to_string(levels) + ")";
  return words;
}

// Placeholders in braces, such as {N}, are left in the text as they are.
std::string manualWords(const OptionRule& rule, int levels) {
  std::string words(rule.manual);
  if (rule.namesLevels) words += " The game holds levels 1 to " + std::to_string(levels) + ".";
  return words;
}

// Returns quietly when the level exists. parseOptions takes any int for --level and does not call
// this, as it is not told how many levels there are; the caller that knows must do so. With 8
// levels, 0 and "--level" give "--level: there is no level 0; the levels are 1 to 8".
void checkPracticeLevel(int level, int levels, std::string_view where) {
  if (level >= 1 && level <= levels) return;
  throw OptionsError(shownText(where) + ": there is no level " + std::to_string(level) +
                     "; the levels are 1 to " + std::to_string(levels));
}

// The arguments must come without the program's own name, which would be refused as an unexpected
// argument. Rules are applied from left to right, so a repeated option keeps its last value.
Options parseOptions(std::span<const std::string> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto [rule, equals] = optionNamed(arg);
    // Messages name the option in its long form, even when the short one was typed.
    const std::string name = "--" + std::string(rule->name);
    std::string value;
    if (rule->value.empty()) {
      // Looks at the sign and not at the text after it, so "--mute=" is refused too.
      if (equals != std::string::npos) throw OptionsError(name + " takes no value");
    } else if (equals != std::string::npos) {
      // "--input=" yields an empty value and does not reach for the next argument; the rule then
      // decides whether empty will do.
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like and steps past it, so that it is not read
      // as an option. This is how "--level -1" gets its number through, to be judged later as a
      // level.
      value = args[++i];
    } else {
      throw OptionsError(name + " needs a value " + std::string(rule->value));
    }
    rule->apply(options, value);
  }
  // Has to wait for the end of the loop, since options that clash may come in either order.
  checkCombination(options);
  return options;
}

// The number of levels is needed only for the range that helpWords adds.
std::string usageText(int levels) {
  return "Usage: hoplark [options]\n" + optionsHelp(levels) + keysHelp() + std::string(kFiles) +
         "\nExit status: 0 the game ended or the window was closed; 1 a fatal error;\n"
         "2 a wrong option, key script or output file; 3 a headless run stopped at the idle "
         "limit;\n4 a new high score could not be saved.\n";
}

std::string versionText() {
  // HOPLARK_VERSION must be a macro for a string literal, as the two are joined at compile time.
  return "hoplark " HOPLARK_VERSION;
}

}  // namespace hoplark
