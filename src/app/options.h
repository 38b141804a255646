#pragma once
// The command line of the program, parsed into one record, and the usage text. One table of the
// options drives the parser, --help and the manual page's list of options.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/renderer_choice.h"

namespace hoplark {

// The readers of values that the command line and the settings file share, so that both take
// the same words.

// A whole number written in decimal digits (a leading "-" for a negative one) from low to high.
std::optional<long long> parseWholeNumber(std::string_view text, long long low, long long high);

// A yes or a no, in any case: yes, on, true or 1; no, off, false or 0.
std::optional<bool> parseYesOrNo(std::string_view text);

// The sound's volume, a whole number from kSilentVolume to kFullVolume, full unless the player
// turns it down; volumeRule() says so in a message's words.
inline constexpr int kSilentVolume = 0;
inline constexpr int kFullVolume = 100;
std::optional<int> parseVolume(std::string_view text);
std::string_view volumeRule();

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
  bool version = false;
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
  std::optional<bool> aspect;        // show each pixel 1.2 times as tall as wide
  std::optional<bool> integerScale;  // whole multiples only
  std::optional<int> volume;
  std::optional<bool> classicKeys;   // the old PC's key texts only
  std::optional<Renderer> renderer;  // how the window's picture is drawn
  bool mute = false;
  double idleExitSeconds = 30;

  // The player's own: a practice game, records kept per user, the speaker's sound.
  std::optional<int> practiceLevel;   // start on this level; no records are written
  bool userData = false;              // records and F12 pictures in the user's data folder
  std::optional<bool> speakerFilter;  // sound through a model of the PC's speaker cone

  bool operator==(const Options&) const = default;
};

// A wrong option or value; the message names it.
class OptionsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The headings the options are listed under, in --help and in the manual page.
enum class OptionGroup { WindowAndSound, Keys, Playback, PracticeAndRecords, FilesAtTheEnd, Other };
inline constexpr OptionGroup kOptionGroups[] = {
    OptionGroup::WindowAndSound,     OptionGroup::Keys,          OptionGroup::Playback,
    OptionGroup::PracticeAndRecords, OptionGroup::FilesAtTheEnd, OptionGroup::Other};
std::string_view optionGroupTitle(OptionGroup group);

// One option: its name, its value (empty for a switch), its words and what it sets.
struct OptionRule {
  std::string_view name;
  char shortName;  // the one-letter form, "-h"; 0 for none
  std::string_view value;
  OptionGroup group;
  std::string_view help;    // one line of --help
  std::string_view manual;  // the manual's sentences: "--name" is an option, "{N}" the value
  void (*apply)(Options&, const std::string& value);
  bool namesLevels = false;  // its value is a level: the words end with the levels there are
};

// Every option, in the order they are listed, group by group.
std::span<const OptionRule> optionRules();

// The line of --help and the manual's sentences of an option, where the range of levels is
// given by `levels`, the number of levels the game holds. The game's data is not this layer's to
// read: whoever puts the program together passes the count in.
std::string helpWords(const OptionRule& rule, int levels);
std::string manualWords(const OptionRule& rule, int levels);

// The practice levels run from 1 to `levels`, the number of levels the game holds. Throws an
// OptionsError naming `where` (an option or a script line) for a level outside them.
void checkPracticeLevel(int level, int levels, std::string_view where = "--level");

// Parses the arguments that follow the program name. Accepts "--name value", "--name=value" and
// the one-letter forms.
Options parseOptions(std::span<const std::string> args);

// Said after a wrong option, in place of the whole usage text.
inline constexpr std::string_view kSeeTheHelp = "Try 'hoplark --help'";

// One line for each option, then the keys, the files and the exit statuses; `levels` is the
// number of levels the game holds.
std::string usageText(int levels);

// "hoplark X.Y.Z", the program's release.
std::string versionText();

}  // namespace hoplark
