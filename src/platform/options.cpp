#include "platform/options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/key_script.h"

namespace hoplark {

namespace {

struct OptionSpec {
  std::string_view name;
  std::string_view value;  // empty for a switch
  std::string_view help;
  void (*apply)(Options&, const std::string& value);
};

[[noreturn]] void badValue(std::string_view name, const std::string& value,
                           std::string_view expected) {
  throw OptionsError("--" + std::string(name) + ": \"" + value + "\" is not " +
                     std::string(expected));
}

long long wholeNumber(std::string_view name, const std::string& value, long long low,
                      long long high, std::string_view expected) {
  long long n = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, n);
  if (value.empty() || error != std::errc{} || stop != end || n < low || n > high) {
    badValue(name, value, expected);
  }
  return n;
}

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

std::string fileName(std::string_view name, const std::string& value) {
  if (value.empty()) badValue(name, value, "a file name");
  return value;
}

constexpr std::array<OptionSpec, 16> kOptions{{
    {"headless", "", "no window, no sound device; model time flat out, keys from --input",
     [](Options& o, const std::string&) { o.headless = true; }},
    {"input", "FILE", "play the key script FILE into the game",
     [](Options& o, const std::string& v) { o.input = fileName("input", v); }},
    {"record", "FILE", "write the keys typed, with their times, as a key script that replays",
     [](Options& o, const std::string& v) { o.record = fileName("record", v); }},
    {"seed", "N", "seed the random generator with N (0-4294967295), not the clock",
     [](Options& o, const std::string& v) {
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
    {"pace", "X", "scale every model time cost by X (0.01-100, default 1)",
     [](Options& o, const std::string& v) {
       o.pace = realNumber("pace", v, 0.01, 100, "a number from 0.01 to 100");
     }},
    {"scale", "N", "window size N times 320x240 (1-10, default 3)",
     [](Options& o, const std::string& v) {
       o.scale = static_cast<int>(wholeNumber("scale", v, 1, 10, "a whole number from 1 to 10"));
     }},
    {"fullscreen", "", "start in full screen (Alt+Enter or F11 toggles it)",
     [](Options& o, const std::string&) { o.fullscreen = true; }},
    {"no-aspect", "", "show square pixels (320x200 proportions) in place of 4:3",
     [](Options& o, const std::string&) { o.aspect = false; }},
    {"volume", "V", "sound volume 0-100 (default 100)",
     [](Options& o, const std::string& v) {
       o.volume =
           static_cast<int>(wholeNumber("volume", v, 0, 100, "a whole number from 0 to 100"));
     }},
    {"mute", "", "open no sound device", [](Options& o, const std::string&) { o.mute = true; }},
    {"idle-exit", "S", "headless: after the script, a key wait of S seconds ends the run (30)",
     [](Options& o, const std::string& v) {
       o.idleExitSeconds =
           realNumber("idle-exit", v, 0, 1e6, "a number of seconds from 0 to 1000000");
     }},
    {"help", "", "show this text and exit", [](Options& o, const std::string&) { o.help = true; }},
}};

const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& spec : kOptions) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

// Options that cannot work together.
void checkCombination(const Options& o) {
  if (o.help) return;
  if (!o.record.empty() && o.headless) {
    throw OptionsError(
        "--record records the keys typed in a window; it does not work with "
        "--headless");
  }
  if (!o.record.empty() && !o.input.empty()) {
    throw OptionsError("--record and --input cannot be used together");
  }
}

}  // namespace

Options parseOptions(std::span<const std::string> args) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!arg.starts_with("--") || arg.size() == 2) {
      throw OptionsError("unexpected argument \"" + arg + "\"");
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
    const OptionSpec* spec = findOption(name);
    if (!spec) throw OptionsError("unknown option \"" + arg + "\"");
    std::string value;
    if (spec->value.empty()) {
      if (equals != std::string::npos) throw OptionsError("--" + name + " takes no value");
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      throw OptionsError("--" + name + " needs a value " + std::string(spec->value));
    }
    spec->apply(options, value);
  }
  checkCombination(options);
  return options;
}

std::string usageText() {
  std::string text = "Usage: hoplark [options]\n\nOptions:\n";
  for (const OptionSpec& spec : kOptions) {
    std::string left = "  --" + std::string(spec.name);
    if (!spec.value.empty()) left += " " + std::string(spec.value);
    left.resize(std::max<std::size_t>(left.size() + 2, 30), ' ');
    text += left + std::string(spec.help) + "\n";
  }
  text +=
      "\nExit status: 0 the game ended or the window was closed; 1 a fatal error;\n"
      "2 a wrong option, key script or output file; 3 a headless run stopped at the idle limit.\n";
  return text;
}

}  // namespace hoplark
