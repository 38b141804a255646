#pragma once
// The command line of the program, parsed into one record, and the usage text.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/renderer_choice.h"

namespace hoplark {

// A whole number written in decimal digits (a leading "-" for a negative one) from low to high.
std::optional<long long> parseWholeNumber(std::string_view text, long long low, long long high);

// A window's size in pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The sizes a window may have: from a quarter of the picture up to what any display can show.
inline constexpr WindowSize kSmallestWindow{160, 100};
inline constexpr int kLargestWindowSide = 16384;

// Parses "WIDTHxHEIGHT" within the window limits, described for messages by kWindowSizeRule.
inline constexpr std::string_view kWindowSizeRule =
    "a size WIDTHxHEIGHT from 160x100 to 16384x16384";
std::optional<WindowSize> parseWindowSize(std::string_view text);

inline constexpr int kDefaultScale = 3;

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
  // The window, sound and key settings hoplark.ini holds too: empty when not given, so that the
  // file's value stands (a scale given stands in for the file's window size).
  std::optional<int> scale;
  std::optional<WindowSize> window;
  std::optional<bool> fullscreen;
  std::optional<bool> aspect;  // show each pixel 1.2 times as tall as wide
  std::optional<int> volume;
  std::optional<bool> classicKeys;   // the old PC's key texts only
  std::optional<Renderer> renderer;  // how the window's picture is drawn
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

// One line for each option, then the keys, the files and the exit statuses.
std::string usageText();

}  // namespace hoplark
