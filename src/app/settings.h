#pragma once
// The settings a player keeps from one window run to the next, and their file hoplark.ini:
//
//   # a comment
//   window = 1280x960     (WIDTHxHEIGHT in pixels, or auto: the size from the scale)
//   fullscreen = no       (yes/no, also true/false, on/off, 1/0)
//   aspect = yes
//   volume = 100          (0-100)
//   keys = modern         (modern or classic)
//   speaker_filter = yes  (the PC speaker's sound: yes or no)
//   renderer = auto       (auto, gpu or software)
//   maximised = no        (yes: the window opens maximised)
//   mute = no             (yes: silent, the volume kept)
//
//   [keys]                (the player's keys for actions, after the settings above)
//   walk_left = A, Left   (key names, "," between them; no names unbinds the action)
//
// Names and words are read in any case. A line that starts with # or ; is a comment in every
// section, [keys] too. Lines in [brackets], settings of other names and the good lines of [keys]
// are kept as they stand; a line that is none of these, or a value that cannot be read, is a
// fault whose setting keeps its default. A [keys] line with a name that is no key binds the names
// that are (none: the action keeps its keys), one naming no action binds nothing. A
// file larger than kLargestSettingsFile or holding control bytes (binary) is no settings file at
// all: it is never rewritten. Everything here is pure: app/ reads the environment and the file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/key_bindings.h"
#include "app/options.h"

namespace hoplark {

struct Settings {
  std::optional<WindowSize> window;  // the size in normal (not full-screen) mode; empty: auto
  bool fullscreen = false;
  bool maximised = false;  // the window was left maximised: it opens so, its size kept apart
  bool aspect = true;
  bool integerScale = false;  // whole multiples only in place of the smooth fit
  int volume = kFullVolume;
  bool mute = false;  // silent, the volume kept for when the sound comes back
  bool classicKeys = false;
  bool speakerFilter = true;
  Renderer renderer = Renderer::Auto;
  // The actions of [keys], each with the keys the player named, in the order of the file.
  std::vector<KeyOverride> keyBindings;
  bool operator==(const Settings&) const = default;
};

// A file larger than this is no settings file.
inline constexpr std::size_t kLargestSettingsFile = 64 * 1024;

// A line of the file that could not be used; line 0 for the file as a whole.
struct SettingsFault {
  int line = 0;
  std::string what;          // why, with the nearest real name where one was mistyped
  std::string_view outcome;  // what came of it: "using the default instead"
  bool operator==(const SettingsFault&) const = default;
};

struct SettingsRead {
  Settings settings;  // the defaults in place of anything missing or damaged
  std::vector<SettingsFault> faults;
  bool settingsFile = true;  // false: no settings file, to be left as it is (one fault, line 0)
};

SettingsRead parseSettings(std::string_view text);

// The text of the file for these settings. Given the file's previous text, it keeps that text's
// comments, sections, other settings and order, writes the known settings where they stood and
// adds the settings it lacked at the end, or before [keys] when the file has that section (so
// that they stay outside it). A line it could not use stays commented out under a comment that
// gives the reason (once: a line commented out is a comment like any other, so that a second
// rewrite changes nothing); the good lines of [keys] stay as they stand, and one that bound only
// some of its names is followed by a line of those names alone. A byte-order mark and CR LF
// line ends (as the first line ends) are kept as the previous text had them. A previous text that
// is no settings file counts as none. The text may come out larger than the reader takes: the
// caller checks before writing it.
std::string settingsText(const Settings& settings, std::string_view previous = {});

// One line for each fault, naming its line, its reason and what came of it, up to
// kMostFaultsSaid lines (a file of junk would flood the terminal) and then one that counts the
// rest; a file that is no settings file is said to be left as it is.
inline constexpr std::size_t kMostFaultsSaid = 50;
std::vector<std::string> faultMessages(const std::string& file,
                                       const std::vector<SettingsFault>& faults);

// The short notice shown over the picture for a few seconds at the start of a window run, for a
// player who never sees the messages (lines of the picture label's width), naming the key of the
// options screen where it has one; empty for no fault.
std::string faultNotice(const std::string& file, const std::vector<SettingsFault>& faults,
                        std::string_view optionsKey = {});

// The folder of hoplark.ini: $XDG_CONFIG_HOME/hoplark when that is an absolute path, else
// $HOME/.config/hoplark; nothing when neither is usable. Null stands for a variable not set.
std::optional<std::filesystem::path> settingsFolder(const char* xdgConfigHome, const char* home);

// The settings of this run: the options given on the command line over those of the file; the
// key layout from the command line, else from the replayed key script, else from the file.
Settings settingsForRun(Settings fromFile, const Options& options,
                        std::optional<bool> scriptClassicKeys = std::nullopt);

// What the window showed at one moment: its size in normal mode (neither full screen nor
// maximised) and whether it was full screen or maximised.
struct WindowShape {
  WindowSize size;
  bool fullscreen = false;
  bool maximised = false;
  bool operator==(const WindowShape&) const = default;
};

// What the file keeps after a window run: what it holds when the run ends (read again then, so
// that the player's edits during the run stay), with the window's size, its full screen and its
// being maximised where the player changed them during the run. Options given for the run stay out.
Settings settingsToKeep(Settings fromFile, const WindowShape& atStart, const WindowShape& atEnd);

}  // namespace hoplark
