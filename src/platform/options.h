#pragma once
// The command line of the program, parsed into one record, and the usage text.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace hoplark {

struct Options {
  bool help = false;
  bool headless = false;
  std::string input;       // key script played into the game
  std::string record;      // key script written of the game
  std::string screenshot;  // PNG of the last picture, at exit
  std::string text;        // text dump of the last picture, at exit
  std::string wav;         // everything the speaker played
  std::optional<std::uint32_t> seed;
  std::optional<std::int64_t> startCentis;  // time of day at start, 1/100 s since midnight
  double pace = 1;
  int scale = 3;
  bool fullscreen = false;
  bool aspect = true;  // show each pixel 1.2 times as tall as wide
  int volume = 100;
  bool mute = false;
  double idleExitSeconds = 30;

  bool operator==(const Options&) const = default;
};

// A wrong option or value; the message names it.
class OptionsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments that follow the program name. Accepts "--name value" and "--name=value".
Options parseOptions(std::span<const std::string> args);

// One line for each option, then the exit statuses.
std::string usageText();

}  // namespace hoplark
