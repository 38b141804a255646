/*
 * Turns the command line into an Options value and prints the usage text, both from one table of
 * rules. For each argument, parseOptions looks up its rule, finds the value and has the rule's
 * function check and store it; pairs that clash are looked for once everything is stored. A wrong
 * argument, value or pair ends the parse with an OptionsError, so a caller gets a complete Options
 * or none. A new option needs only a row in the table, and the help then lists it.
 */
#include "platform/options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/key_script.h"

namespace hoplark {

namespace {

// One row of the option table. The apply function must be a plain function pointer, so the lambdas
// in the table can capture nothing: they reach the result only through the Options reference and
// repeat their option's name for messages.
struct OptionRule {
  std::string_view name;
  std::string_view value;  // empty for a switch
  std::string_view help;
  void (*apply)(Options&, const std::string& value);
};

// Builds messages such as: --scale: "12" is not a whole number from 1 to 10. It never returns,
// which lets callers use the checked value right after the call without an else branch.
[[noreturn]] void badValue(std::string_view name, const std::string& value,
                           std::string_view expected) {
  throw OptionsError("--" + std::string(name) + ": \"" + value + "\" is not " +
                     std::string(expected));
}

// Both limits are allowed values. Callers rely on this check when they narrow the result to int or
// uint32_t, so the limits passed here must fit the type of the field.
long long wholeNumber(std::string_view name, const std::string& value, long long low,
                      long long high, std::string_view expected) {
  const std::optional<long long> n = parseWholeNumber(value, low, high);
  if (!n) badValue(name, value, expected);
  return *n;
}

// The whole text must be a number: "1.5x" stops before its end and is refused. from_chars also
// reads "inf" and "nan"; isfinite turns both away, and it is needed for nan, which passes the two
// range comparisons because each is false for it.
double realNumber(std::string_view name, const std::string& value, double low, double high,
                  std::string_view expected) {
  double x = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, x);
  if (value.empty() || error != std::errc{} || stop != end || !std::isfinite(x) || x < low ||
      x > high) {
    badValue(name, value, expected);
  }
  return x;
}

// Refuses the empty name that "--input=" gives. An empty string in Options can therefore stand for
// an option that was not given, as checkCombination takes it.
std::string fileName(std::string_view name, const std::string& value) {
  if (value.empty()) badValue(name, value, "a file name");
  return value;
}

// The size must match the number of rows. With a size too large, the spare rows would have an
// empty name and a null apply, and "--=x", whose name is empty, would find one and call through
// null.
constexpr std::array<OptionRule, 22> kOptions{{
    {"scale", "N", "window size N times 320x240 (1-10, default 3)",
     [](Options& o, const std::string& v) {
       o.scale = static_cast<int>(wholeNumber("scale", v, 1, 10, "a whole number from 1 to 10"));
     }},
    {"window", "WxH", "window size in pixels, such as 1280x960",
     [](Options& o, const std::string& v) {
       o.window = parseWindowSize(v);
       if (!o.window) badValue("window", v, kWindowSizeRule);
     }},
    {"fullscreen", "", "start in full screen (Alt+Enter or F11 toggles it)",
     [](Options& o, const std::string&) { o.fullscreen = true; }},
    {"windowed", "", "start in a window",
     [](Options& o, const std::string&) { o.fullscreen = false; }},
    {"aspect", "", "show each pixel 1.2 times as tall as wide, as the PC's monitor (4:3)",
     [](Options& o, const std::string&) { o.aspect = true; }},
    {"no-aspect", "", "show square pixels (320x200 proportions) in place of 4:3",
     [](Options& o, const std::string&) { o.aspect = false; }},
    {"volume", "V", "sound volume 0-100 (default 100)",
     [](Options& o, const std::string& v) {
       o.volume =
           static_cast<int>(wholeNumber("volume", v, 0, 100, "a whole number from 0 to 100"));
     }},
    {"renderer", "R", "auto (default), gpu or software: who draws the window; see the manual",
     [](Options& o, const std::string& v) {
       o.renderer = parseRenderer(v);
       if (!o.renderer) badValue("renderer", v, kRendererRule);
     }},
    {"mute", "", "open no sound device", [](Options& o, const std::string&) { o.mute = true; }},
    {"classic-keys", "", "only the old PC's keys: the keypad with NumLock on, no arrows",
     [](Options& o, const std::string&) { o.classicKeys = true; }},
    {"modern-keys", "", "arrows and the keypad with NumLock off play too (the default)",
     [](Options& o, const std::string&) { o.classicKeys = false; }},
    {"headless", "", "no window, no sound device; model time flat out, keys from --input",
     [](Options& o, const std::string&) { o.headless = true; }},
    {"input", "FILE", "play the key script FILE into the game",
     [](Options& o, const std::string& v) { o.input = fileName("input", v); }},
    {"record", "FILE", "write the keys typed, with their times, as a key script that replays",
     [](Options& o, const std::string& v) { o.record = fileName("record", v); }},
    {"seed", "N", "seed the random generator with N (0-4294967295), not the clock",
     [](Options& o, const std::string& v) {
       // The limit is the largest uint32_t, so the cast loses nothing; the range is checked in
       // long long, where a larger number can still be told apart.
       o.seed = static_cast<std::uint32_t>(
           wholeNumber("seed", v, 0, 4294967295LL, "a whole number from 0 to 4294967295"));
     }},
    {"start-time", "HH:MM:SS[.cc]", "the time of day at start (default: now)",
     [](Options& o, const std::string& v) {
       o.startCentis = parseTimeOfDay(v);
       if (!o.startCentis) badValue("start-time", v, "a time of day HH:MM:SS or HH:MM:SS.cc");
     }},
    {"screenshot", "FILE.png", "at exit, write the last picture the game showed",
     [](Options& o, const std::string& v) { o.screenshot = fileName("screenshot", v); }},
    {"text", "FILE", "at exit, write the text of the last picture",
     [](Options& o, const std::string& v) { o.text = fileName("text", v); }},
    {"wav", "FILE.wav", "write everything the speaker played as a WAV file",
     [](Options& o, const std::string& v) { o.wav = fileName("wav", v); }},
    {"pace", "X", "scale the busy costs, delay loops and key polls, by X (0.01-100)",
     [](Options& o, const std::string& v) {
       o.pace = realNumber("pace", v, 0.01, 100, "a number from 0.01 to 100");
     }},
    {"idle-exit", "S", "headless: after the script, a key wait of S seconds ends the run (30)",
     [](Options& o, const std::string& v) {
       o.idleExitSeconds =
           realNumber("idle-exit", v, 0, 1e6, "a number of seconds from 0 to 1000000");
     }},
    {"help", "", "show this text and exit", [](Options& o, const std::string&) { o.help = true; }},
}};

// Only the full name matches, with upper and lower case distinct. The pointer leads into the
// constant table and stays valid for the whole run; null means no such option.
const OptionRule* findOption(std::string_view name) {
  for (const OptionRule& rule : kOptions) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// Options that cannot work together.
void checkCombination(const Options& o) {
  // Help wins over a clash between options, so the usage text can still be shown. A bad value is
  // refused even beside --help, since it throws while the arguments are being read.
  if (o.help) return;
  if (!o.record.empty() && o.headless) {
    throw OptionsError(
        "--record records the keys typed in a window; it does not work with "
        "--headless");
  }
  if (!o.record.empty() && !o.input.empty()) {
    throw OptionsError("--record and --input cannot be used together");
  }
  if (o.scale && o.window) throw OptionsError("--scale and --window cannot be used together");
}

// The keys of the game and of the window, and the files, for the usage text.
constexpr std::string_view kKeysAndFiles =
    "\n"
    "Keys in the game:\n"
    "  keypad 4 6, Left Right      walk left, right\n"
    "  keypad 8 2, Up Down         climb a ladder up, down; 8 off a ladder jumps straight up\n"
    "  keypad 7 9, Home PgUp       jump up and to the left, to the right\n"
    "  N (capital)                 skip to the next level\n"
    "  Esc (with NumLock on)       leave the game\n"
    "  With --classic-keys only the keypad with NumLock on moves the figure.\n"
    "\n"
    "Keys of the window:\n"
    "  Pause                       pause; any key goes on (losing the focus pauses too)\n"
    "  F11, Alt+Enter              full screen on and off\n"
    "  F12                         save the picture shown as hoplark-YYYYMMDD-HHMMSS.png here\n"
    "\n"
    "Files:\n"
    "  SCORES.DAT                  the table of records, in the current folder\n"
    "  hoplark.ini                 the settings of window runs, in $XDG_CONFIG_HOME/hoplark\n"
    "                              (else ~/.config/hoplark)\n";

}  // namespace

// Accepts a minus sign but no plus sign, spaces or trailing characters. A number too large for
// long long comes back as an error from from_chars, so it is refused like one outside the limits.
std::optional<long long> parseWholeNumber(std::string_view text, long long low, long long high) {
  long long n = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, n);
  if (text.empty() || error != std::errc{} || stop != end || n < low || n > high) {
    return std::nullopt;
  }
  return n;
}

std::optional<WindowSize> parseWindowSize(std::string_view text) {
  // Splits at the first x of either case: "1280x960" gives 1280 and 960. A second x stays in the
  // height part and makes it fail, as in "640x480x2".
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = parseWholeNumber(text.substr(0, x), kSmallestWindow.width, kLargestWindowSide);
  const auto height =
      parseWholeNumber(text.substr(x + 1), kSmallestWindow.height, kLargestWindowSide);
  if (!width || !height) return std::nullopt;
  return WindowSize{static_cast<int>(*width), static_cast<int>(*height)};
}

// Reads from left to right, and a repeated option overwrites its earlier value: "--fullscreen
// --windowed" starts in a window.
Options parseOptions(std::span<const std::string> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--") || arg.size() == 2) {
      throw OptionsError("unexpected argument \"" + arg + "\"");
    }
    const std::size_t equals = arg.find('=');
    // For "--scale=3" the equals sign is at 7, so 5 characters from position 2 give "scale".
    // Without one, npos takes the rest of the argument. Only the first equals sign splits, so a
    // file name may contain others.
    const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
    const OptionRule* rule = findOption(name);
    if (!rule) throw OptionsError("unknown option \"" + arg + "\"");
    std::string value;
    if (rule->value.empty()) {
      if (equals != std::string::npos) throw OptionsError("--" + name + " takes no value");
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it stands, even if it starts with "--", and the increment
      // keeps the loop from reading it again as an option.
      value = args[++i];
    } else {
      throw OptionsError("--" + name + " needs a value " + std::string(rule->value));
    }
    rule->apply(options, value);
  }
  checkCombination(options);
  return options;
}

std::string usageText() {
  std::string text = "Usage: hoplark [options]\n\nOptions:\n";
  for (const OptionRule& rule : kOptions) {
    std::string left = "  --" + std::string(rule.name);
    if (!rule.value.empty()) left += " " + std::string(rule.value);
    // Pads the left column to 30 characters, with at least two spaces before the help. The longest
    // row now, --start-time with its value, has 28 and just fits; a longer one would push its help
    // to the right.
    left.resize(std::max<std::size_t>(left.size() + 2, 30), ' ');
    text += left + std::string(rule.help) + "\n";
  }
  text += kKeysAndFiles;
  text +=
      "\nExit status: 0 the game ended or the window was closed; 1 a fatal error;\n"
      "2 a wrong option, key script or output file; 3 a headless run stopped at the idle limit.\n";
  return text;
}

}  // namespace hoplark
