// The run's configuration: the same command line, settings and recording give the same run
// through every entry point (the window, the headless run where it applies, the page), with the
// command line over a recording over the settings, and each entry's own defaults where they
// differ on purpose.

#include "app/run_config.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace hoplark {
namespace {

constexpr std::int64_t kNoon = 12 * 360000;

// What every entry must agree on, field by field.
struct Seen {
  double pace = 1;
  std::optional<std::uint32_t> seed;
  std::int64_t startCentis = kNoon;
  int volume = 100;
  bool classicKeys = false;
  bool speakerFilter = true;
  int practiceLevel = 0;
  std::string title = "Hoplark";
  bool sound = true;
  int scale = 3;
  std::optional<WindowSize> size;
  bool fullscreen = false;
  bool aspect = true;
  bool integerScale = false;
  Renderer renderer = Renderer::Auto;
  std::string walkLeftKeys = "keypad 4, Left";
  bool operator==(const Seen&) const = default;

  friend void PrintTo(const Seen& s, std::ostream* out) {
    *out << "pace " << s.pace << ", seed " << (s.seed ? std::to_string(*s.seed) : "none")
         << ", start " << s.startCentis << ", volume " << s.volume << ", classic " << s.classicKeys
         << ", filter " << s.speakerFilter << ", level " << s.practiceLevel << ", \"" << s.title
         << "\", sound " << s.sound << ", scale " << s.scale << ", size "
         << (s.size ? std::to_string(s.size->width) + "x" + std::to_string(s.size->height) : "-")
         << ", full " << s.fullscreen << ", aspect " << s.aspect << ", integer " << s.integerScale
         << ", renderer " << rendererName(s.renderer) << ", walk left " << s.walkLeftKeys;
  }
};

Seen seen(const RunConfig& run) {
  const MachineConfig& m = run.machine;
  const WindowConfig& w = run.window;
  return {m.pace,
          m.seed,
          m.startCentis,
          m.volume,
          m.classicKeys,
          m.speakerFilter,
          run.practiceLevel,
          w.title,
          w.sound,
          w.scale,
          w.size,
          w.fullscreen,
          w.aspect,
          w.integerScale,
          w.renderer,
          w.bindings.namesOf(KeyAction::WalkLeft)};
}

// The inputs an entry point hands in: the page's own folder, the wall clock at noon.
RunInputs inputs(Entry entry, const std::vector<std::string>& args, const Settings& settings,
                 const RecordingHeader& recording) {
  RunInputs in;
  in.entry = entry;
  in.options = parseOptions(args);
  in.settings = settings;
  in.recording = recording;
  in.wallClockCentis = kNoon;
  in.levels = 4;
  in.home = entry == Entry::Page ? "/hoplark" : ".";
  return in;
}

RunConfig configFor(Entry entry, const std::vector<std::string>& args,
                    const Settings& settings = {}, const RecordingHeader& recording = {}) {
  return runConfig(inputs(entry, args, settings, recording));
}

TEST(RunConfig, TheSameInputsGiveTheSameRunInTheWindowAndOnThePage) {
  Settings kept;  // what hoplark.ini, or the page's storage, holds
  kept.volume = 60;
  kept.classicKeys = true;
  kept.speakerFilter = false;
  kept.window = WindowSize{1000, 800};
  kept.renderer = Renderer::Software;
  kept.keyBindings = {{KeyAction::WalkLeft, {*parseKeyChord("A")}}};
  // The run those settings make by themselves.
  const auto asKept = [](Seen& s) {
    s.volume = 60;
    s.classicKeys = true;
    s.speakerFilter = false;
    s.size = WindowSize{1000, 800};
    s.renderer = Renderer::Software;
    s.walkLeftKeys = "A";
  };
  const RecordingHeader recorded{77u, 3600 * 100, false, 2};
  const struct {
    const char* name;
    std::vector<std::string> args;
    Settings settings;
    RecordingHeader recording;
    std::function<void(Seen&)> expect;  // applied to the defaults
  } cases[] = {
      {"nothing given: the defaults and the wall clock", {}, {}, {}, [](Seen&) {}},
      {"the settings kept", {}, kept, {}, asKept},
      {"the command line over the settings",
       {"--volume", "25", "--modern-keys", "--speaker-filter", "on", "--scale", "2"},
       kept,
       {},
       [&](Seen& s) {
         asKept(s);
         s.volume = 25;
         s.classicKeys = false;
         s.speakerFilter = true;
         s.scale = 2;
         s.size.reset();
       }},
      {"mute opens no device and keeps the volume",
       {"--mute"},
       kept,
       {},
       [&](Seen& s) {
         asKept(s);
         s.sound = false;
       }},
      {"a recording's seed, start, layout and level over the settings",
       {},
       kept,
       recorded,
       [&](Seen& s) {
         asKept(s);
         s.seed = 77u;
         s.startCentis = 3600 * 100;
         s.classicKeys = false;
         s.practiceLevel = 2;
         s.title = "Hoplark - practice game from level 2";
       }},
      {"the command line over a recording",
       {"--seed", "5", "--start-time", "08:00:00", "--classic-keys", "--level", "3", "--pace", "2"},
       {},
       recorded,
       [](Seen& s) {
         s.pace = 2;
         s.seed = 5u;
         s.startCentis = 8 * 360000;
         s.classicKeys = true;
         s.practiceLevel = 3;
         s.title = "Hoplark - practice game from level 3";
         s.walkLeftKeys = "keypad 4";
       }},
      {"a recording made names the seed the game's clock gives",
       {"--record", "game.keys", "--start-time", "08:00:00"},
       {},
       {},
       [](Seen& s) {
         s.seed = std::bit_cast<std::uint32_t>(28800.0f);  // the clock's seconds, as the game seeds
         s.startCentis = 8 * 360000;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Seen expected;
    c.expect(expected);
    const Seen window = seen(configFor(Entry::Window, c.args, c.settings, c.recording));
    EXPECT_EQ(window, expected);
    EXPECT_EQ(seen(configFor(Entry::Page, c.args, c.settings, c.recording)), window);
  }
}

// A headless run reads no settings and plays the speaker plain unless asked, so that its dumps
// depend on its command line alone; what its command line says it takes as the window does.
TEST(RunConfig, AHeadlessRunTakesItsCommandLineAsTheWindowDoes) {
  Settings kept;
  kept.volume = 10;
  kept.classicKeys = true;
  const std::vector<std::vector<std::string>> commandLines = {
      {"--speaker-filter", "on"},
      {"--speaker-filter", "on", "--volume", "40", "--classic-keys", "--seed", "3", "--level", "4",
       "--pace", "0.5", "--start-time", "23:59:59.99"},
  };
  for (const auto& args : commandLines) {
    SCOPED_TRACE(args.size());
    EXPECT_EQ(seen(configFor(Entry::Headless, args, kept)), seen(configFor(Entry::Window, args)));
  }
  const RunConfig plain = configFor(Entry::Headless, {"--idle-exit", "2.5"}, kept);
  EXPECT_FALSE(plain.machine.speakerFilter);
  EXPECT_EQ(plain.machine.volume, 100);
  EXPECT_FALSE(plain.machine.classicKeys);
  EXPECT_EQ(plain.idleExitSeconds, 2.5);
}

// Where the records live, the picture folder with them; who synthesises the sound; where the
// game's reports go.
TEST(RunConfig, TheFoldersTheSoundAndTheReportsOfEachEntry) {
  EXPECT_EQ(configFor(Entry::Window, {}).machine.folder, ".");
  EXPECT_EQ(configFor(Entry::Page, {}).machine.folder, "/hoplark");
  RunInputs in = inputs(Entry::Window, {"--user-data"}, {}, {});
  in.userData = "/home/player/.local/share/./hoplark";
  const RunConfig userData = runConfig(in);
  EXPECT_EQ(userData.machine.folder, "/home/player/.local/share/hoplark");
  EXPECT_EQ(userData.window.pictureFolder, userData.machine.folder);
  in.userData.reset();  // the environment names no folder: none, never the current one
  EXPECT_EQ(runConfig(in).machine.folder, "");

  EXPECT_FALSE(configFor(Entry::Window, {}).machine.synthesize);  // until a device opens
  EXPECT_FALSE(configFor(Entry::Headless, {}).machine.synthesize);
  EXPECT_TRUE(configFor(Entry::Headless, {"--wav", "a.wav"}).machine.synthesize);
  EXPECT_TRUE(configFor(Entry::Page, {"--mute"}).machine.synthesize);

  std::vector<std::string> said;
  in.messages = Messages([&said](std::string_view line) { said.emplace_back(line); });
  runConfig(in).machine.report("the high scores cannot be kept");
  EXPECT_EQ(said, std::vector<std::string>{"hoplark: the high scores cannot be kept"});
}

TEST(RunConfig, APracticeLevelTheGameLacksIsRefusedWhereverItComesFrom) {
  RecordingHeader nine;
  nine.practiceLevel = 9;
  for (const Entry entry : {Entry::Window, Entry::Headless, Entry::Page}) {
    EXPECT_THROW(configFor(entry, {"--level", "5"}), OptionsError);
    try {
      configFor(entry, {"--input", "game.keys"}, {}, nine);
      ADD_FAILURE() << "level 9 was taken";
    } catch (const OptionsError& e) {
      EXPECT_EQ(std::string(e.what()),
                "game.keys: level: there is no level 9; the levels are 1 to 4");
    }
  }
}

}  // namespace
}  // namespace hoplark
