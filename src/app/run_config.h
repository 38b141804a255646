#pragma once
// The one place where a run's configuration is made: the model PC's, the practice level, the
// records' folder, what the window needs and what a headless run needs, from the command line,
// the settings (hoplark.ini, or the page's) and a replayed recording's header. Every entry point
// makes its run here (src/main.cpp for the window and headless runs, web/main.cpp for the page),
// so that the same inputs give the same run wherever the game plays. Pure: the entry point reads
// the wall clock, the environment and the files, and hands in what it read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/key_bindings.h"
#include "app/key_script.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/settings.h"
#include "machine/machine.h"

namespace hoplark {

// Who runs the game. A window run takes the settings file's values under the command line's; a
// headless run takes none, and its speaker is plain unless asked for, so that its dumps depend on
// the command line alone; the page takes its own settings as a window run takes the file's, and
// so does a libretro front end (its core options), which like the page always takes the sound.
enum class Entry { Window, Headless, Page, Core };

// What a replayed recording fixed, so that its replay is the game recorded.
struct RecordingHeader {
  std::optional<std::uint32_t> seed;
  std::optional<std::int64_t> startCentis;
  std::optional<bool> classicKeys;
  std::optional<int> practiceLevel;
};
RecordingHeader headerOf(const KeyScript& script);

struct RunInputs {
  Entry entry = Entry::Window;
  Options options;    // the command line; the page's query as the options it stands for
  Settings settings;  // the settings file's, or the page's; a headless run reads none
  RecordingHeader recording;
  std::int64_t wallClockCentis = 0;  // the wall clock, read once by the entry point
  int levels = 1;                    // how many levels the game holds, for the practice level
  // Where the records live: the entry's own folder ("." or the page's), or with --user-data the
  // player's data folder as the environment names it (made by the entry point once the
  // configuration stands, so that a wrong option makes nothing).
  std::filesystem::path home = ".";
  std::optional<std::filesystem::path> userData;
  // With --user-data, the player's Pictures folder for F12 (app/pictures_folder.h) where the
  // entry point found one; else the pictures go with the records.
  std::optional<std::filesystem::path> pictures;
  Messages messages;  // the sink the game's reports go to
  const FileSystem* files =
      nullptr;  // the files the Machine's text files use (MachineConfig::files)
};

// What the window needs, without the window host's own types: src/main.cpp turns it into the
// window host's options.
struct WindowConfig {
  std::string title = "Hoplark";
  int scale = kDefaultScale;
  std::optional<WindowSize> size;  // in normal mode; none for the size the scale gives
  bool fullscreen = false;
  bool maximised = false;
  bool aspect = true;
  bool integerScale = false;
  Renderer renderer = Renderer::Auto;
  bool sound = true;  // play the sound on a device
  KeyBindings bindings;
  std::filesystem::path pictureFolder = ".";  // where F12 saves the picture
  Settings settings;  // the run's settings as a whole, which the options screen starts from
};

struct RunConfig {
  MachineConfig machine;
  int practiceLevel = 0;  // 0 for a whole game
  WindowConfig window;
  double idleExitSeconds = 30;  // a headless run's longest key wait once its script is used up
};

// A run that is recorded names its seed, so that its replay draws the same numbers: the seed
// given, or the one the game draws from its clock. runConfig does it for --record; the page, which
// records every game of the player's own, does it for those.
void nameSeedForRecording(MachineConfig& config);

// The run these inputs make. Throws OptionsError for a practice level the game does not hold.
// The Machine synthesises its sound for a WAV file and on the page; a window run that opens an
// audio device turns it on too.
RunConfig runConfig(const RunInputs& inputs);

}  // namespace hoplark
