// End to end: the program itself, run headless and in a window on a private X server, keys sent
// with xdotool, the window's pixels read back from the X server.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/picture_files.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;

// --- Headless runs -----------------------------------------------------------------------------

TEST(Program, HelpListsTheOptionsAndExitsZero) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  const Outcome o = runProgram({"--help"}, folder);
  EXPECT_EQ(o.status, 0);
  EXPECT_TRUE(contains(o.out, "Usage: hoplark")) << o.out;
  EXPECT_TRUE(contains(o.out, "--idle-exit")) << o.out;
  EXPECT_EQ(o.err, "");
  const Outcome h = runProgram({"-h", "--headless"}, folder);
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.out, o.out);
}

// --version says the release and nothing else, and runs no game even among other options.
TEST(Program, VersionPrintsTheReleaseAndExitsZero) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  const Outcome o = runProgram({"--headless", "--version", "--screenshot", "s.png"}, folder);
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "hoplark " HOPLARK_PROJECT_VERSION "\n");
  EXPECT_EQ(o.err, "");
  EXPECT_FALSE(fs::exists(folder / "s.png"));
}

// A wrong option says its one line and where the help is, not the whole usage, which would
// scroll the fault away on a small terminal.
TEST(Program, WrongOptionsExitTwoPointingToTheHelp) {
  NEED_PROGRAM();
  const struct {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--headless", "--seed", "x"}, "--seed: \"x\" is not a whole number from 0 to 4294967295"},
      {{"--headless", "--volume"}, "--volume needs a value V"},
      {{"--headless", "--record", "r.keys"},
       "--record records the keys typed in a window; it does not work with --headless"},
      {{"--scale", "0"}, "--scale: \"0\" is not a whole number from 1 to 10"},
      {{"--level", "0"}, "--level: there is no level 0; the levels are 1 to 4"},
  };
  const fs::path folder = testFolder();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Outcome o = runProgram(c.args, folder);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "hoplark: " + std::string(c.line) + "\nTry 'hoplark --help'\n");
    EXPECT_EQ(o.out, "");
  }
  EXPECT_FALSE(fs::exists(folder / "r.keys"));
}

TEST(Program, BadKeyScriptExitsTwoNamingItsLine) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  writeFile(folder / "bad.keys", "# a script\n@1 Space\n@2 Jump\n@3 quit\n");
  const struct {
    const char* script;
    const char* named;
  } cases[] = {
      {"bad.keys", "bad.keys:3:"},
      {"missing.keys", "missing.keys"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome o =
        runProgram({"--headless", "--input", c.script, "--screenshot", "s.png"}, folder);
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(contains(o.err, c.named)) << o.err;
  }
  EXPECT_FALSE(fs::exists(folder / "s.png")) << "the game must not run on a bad script";
}

TEST(Program, UnwritableOutputIsRefusedBeforeTheGame) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  const Outcome o =
      runProgram({"--headless", "--wav", "no/such/folder/a.wav", "--text", "t.txt"}, folder);
  EXPECT_EQ(o.status, 2);
  EXPECT_TRUE(contains(o.err, "no/such/folder/a.wav")) << o.err;
  EXPECT_FALSE(fs::exists(folder / "t.txt"));
}

// A short game: through the title, the records and the speed prompt, a few moves, then quit.
const char* const kShortGame =
    "idle Space\n"
    "idle Space\n"
    "idle \"3\"\n"
    "idle Enter\n"
    "+0.5 numlock on\n"
    "+0.2 KP6\n"
    "+0.3 KP6\n"
    "+0.3 KP9\n"
    "+0.4 KP4\n"
    "+1.5 quit\n";

TEST(Program, SameScriptSeedAndStartTimeGiveIdenticalDumps) {
  NEED_PROGRAM();
  std::vector<fs::path> folders;
  for (const char* run : {".first", ".second"}) {
    const fs::path folder = testFolder(run);
    writeFile(folder / "game.keys", kShortGame);
    const Outcome o = runProgram(
        {"--headless", "--input", "game.keys", "--seed", "77", "--start-time", "08:15:30.25",
         "--screenshot", "end.png", "--text", "end.txt", "--wav", "end.wav"},
        folder);
    EXPECT_EQ(o.status, 0) << o.err;
    folders.push_back(folder);
  }
  const std::optional<Image> picture = readPng(folders[0] / "end.png");
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->width, 320);
  EXPECT_EQ(picture->height, 200);
  const std::string text = readFile(folders[0] / "end.txt");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25) << text;
  EXPECT_GT(readFile(folders[0] / "end.wav").size(), 44u) << "the level start plays tones";
  for (const char* file : {"end.png", "end.txt", "end.wav", "SCORES.DAT"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(fs::exists(folders[0] / file));
    EXPECT_EQ(readFile(folders[0] / file), readFile(folders[1] / file));
  }
}

TEST(Program, HeadlessRunEndsAtTheIdleLimitWithItsDumps) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  const auto start = std::chrono::steady_clock::now();
  const Outcome o = runProgram(
      {"--headless", "--idle-exit", "600", "--start-time", "12:00:00", "--screenshot", "t.png"},
      folder);
  EXPECT_EQ(o.status, 3) << o.err;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << "model time runs flat out";
  EXPECT_TRUE(readPng(folder / "t.png").has_value());
}

// Its own line alone: no library's line before it, with or without a runtime folder.
TEST(Program, WithoutADisplayItSaysSoAndNamesHeadless) {
  NEED_PROGRAM();
  const char* const before = std::getenv("XDG_RUNTIME_DIR");
  const std::optional<std::string> kept =
      before ? std::optional<std::string>(before) : std::nullopt;
  for (const char* runtime : {static_cast<const char*>(nullptr), "/nonexistent/runtime"}) {
    SCOPED_TRACE(runtime ? runtime : "no XDG_RUNTIME_DIR");
    if (runtime) {
      setenv("XDG_RUNTIME_DIR", runtime, 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    const Outcome o = runProgram({"--mute"}, testFolder(), false);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err,
              "hoplark: no display could be opened; use --headless to run without a window\n");
  }
  if (kept) {
    setenv("XDG_RUNTIME_DIR", kept->c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

// A program whose window module is not beside it says so, once the module's load (on a thread
// of its own) has failed, and ends as a failed run; nothing is looked for anywhere else.
TEST(Program, WithoutItsWindowModuleItSaysSo) {
  NEED_PROGRAM();
  const fs::path program = fs::canonical(programPath());
  if (!fs::exists(program.parent_path() / "../lib/games/hoplark/hoplark-window.so")) {
    GTEST_SKIP() << "this build links the window host in";
  }
  const fs::path folder = testFolder();
  fs::create_directories(folder / "bin");
  fs::copy_file(program, folder / "bin" / "hoplark");
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  Process alone({(folder / "bin" / "hoplark").string(), "--mute"}, folder);
  EXPECT_EQ(alone.wait(), 1);
  EXPECT_TRUE(contains(alone.err(), "hoplark: cannot load the window's module (")) << alone.err();
}

// --- In a window -------------------------------------------------------------------------------

TEST(Window, ScriptedRunShowsWhatTheHeadlessRunShows) {
  NEED_PROGRAM();
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const std::vector<std::string> common = {"--input",      "game.keys", "--seed",       "9",
                                           "--start-time", "21:00:00",  "--screenshot", "end.png"};
  const fs::path window = testFolder(".window"), headless = testFolder(".headless");
  for (const fs::path& folder : {window, headless}) writeFile(folder / "game.keys", kShortGame);
  std::vector<std::string> args = common;
  args.insert(args.end(), {"--mute", "--scale", "1"});
  const auto start = std::chrono::steady_clock::now();
  const Outcome shown = runProgram(args, window);
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_GT(std::chrono::steady_clock::now() - start, 3s) << "a window keeps to real time";
  args = common;
  args.push_back("--headless");
  const Outcome replayed = runProgram(args, headless);
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  ASSERT_TRUE(readPng(window / "end.png").has_value());
  EXPECT_EQ(readFile(window / "end.png"), readFile(headless / "end.png"));
}

TEST(Window, KeysTypedAreRecordedAndTheRecordingReplaysHeadless) {
  NEED_PROGRAM();
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const fs::path folder = testFolder();
  Process program = x.start({"--mute", "--scale", "1", "--record", "game.keys", "--seed", "5",
                             "--start-time", "10:00:00", "--screenshot", "window.png"},
                            folder);
  const std::optional<unsigned long> window = x.findWindow(program);
  ASSERT_TRUE(window.has_value()) << program.err();
  std::this_thread::sleep_for(800ms);  // at the title's key wait
  ASSERT_TRUE(x.sendKeys(*window, {"space", "6", "shift+a", "KP_8"}));
  x.closeWindow(*window);
  ASSERT_EQ(program.wait(), 0) << program.err();

  const std::string recording = readFile(folder / "game.keys");
  for (const char* line : {"\nseed 5\n", "\nstart 10:00:00.00\n", " Space\n", " 6\n",
                           " shift down\n", " A\n", " shift up\n"}) {
    EXPECT_TRUE(contains(recording, line)) << line << " in\n" << recording;
  }
  EXPECT_TRUE(contains(recording, " KP8\n")) << recording;
  EXPECT_FALSE(contains(recording, " 8\n")) << "a keypad press is one key, not two:\n" << recording;
  EXPECT_TRUE(recording.ends_with(" quit\n")) << recording;

  const Outcome replay =
      runProgram({"--headless", "--input", "game.keys", "--screenshot", "replay.png"}, folder);
  EXPECT_EQ(replay.status, 0) << replay.err;
  ASSERT_TRUE(readPng(folder / "window.png").has_value());
  EXPECT_EQ(readFile(folder / "window.png"), readFile(folder / "replay.png"));
}

// Runs the program at its title in a window of this size (resized to it, or opened so by the
// options), reads the window back and the picture it showed last (its --screenshot end.png).
// The window is kept as window.png beside the run's output to look at.
void showTitle(const XSession& x, const std::vector<std::string>& args, const fs::path& folder,
               std::pair<int, int> size, bool resize, std::optional<Image>& shown,
               std::optional<Image>& picture) {
  Process program = x.start(args, folder);
  const std::optional<unsigned long> window = x.findWindow(program);
  ASSERT_TRUE(window.has_value()) << program.err();
  if (resize) {
    ASSERT_TRUE(x.xdotool({"windowsize", "--sync", std::to_string(*window),
                           std::to_string(size.first), std::to_string(size.second)}));
  }
  std::this_thread::sleep_for(1s);  // the title drawn, a resize followed
  shown = x.grab(*window);
  x.closeWindow(*window);
  ASSERT_EQ(program.wait(), 0) << program.err();
  ASSERT_TRUE(shown.has_value()) << "the window could not be read back";
  ASSERT_EQ(shown->width, size.first);
  ASSERT_EQ(shown->height, size.second);
  writePng(folder / "window.png", *shown);
  picture = readPng(folder / "end.png");
  ASSERT_TRUE(picture.has_value());
}

// Where the 320x200 picture lands in the window.
struct Placement {
  const char* name;
  std::vector<std::string> args;
  int windowWidth, windowHeight;  // a window of another size than the options give is resized
  Rect place;                     // the picture's place in it
};

TEST(Window, ThePictureFillsItsPlaceSharplyAtItsProportions) {
  NEED_PROGRAM();
  const Placement cases[] = {
      {"4:3, each pixel 2 wide and 2.4 tall", {"--scale", "2"}, 640, 480, {0, 0, 640, 480}},
      {"square pixels", {"--scale", "2", "--no-aspect"}, 640, 400, {0, 0, 640, 400}},
      {"letterboxed in a wider window", {"--scale", "2"}, 800, 480, {80, 0, 640, 480}},
      {"letterboxed in a taller window", {"--scale", "2"}, 640, 600, {0, 60, 640, 480}},
  };
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  for (const char* renderer : {"gpu", "software"})
    for (const Placement& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", drawn by " + renderer);
      const fs::path folder = testFolder();
      std::vector<std::string> args{"--mute", "--screenshot", "end.png", "--renderer", renderer};
      args.insert(args.end(), c.args.begin(), c.args.end());
      std::optional<Image> shown, picture;
      ASSERT_NO_FATAL_FAILURE(
          showTitle(x, args, folder, {c.windowWidth, c.windowHeight}, true, shown, picture));

      // The middle of every picture pixel shows its colour; outside the picture the window is
      // black.
      EXPECT_TRUE(showsPicture(*shown, *picture, c.place));
      const Rect& p = c.place;
      for (const auto& [bx, by] :
           {std::pair{p.left / 2, c.windowHeight / 2}, std::pair{c.windowWidth / 2, p.top / 2}}) {
        if (bx < p.left || by < p.top) {
          EXPECT_EQ(shown->rgb[static_cast<std::size_t>(by * c.windowWidth + bx)], 0u)
              << "letterbox at " << bx << "," << by;
        }
      }
    }
}

// With whole multiples only, every picture pixel is one block of identical window pixels in the
// picture's own colour, centred in black, whichever path draws it.
TEST(Window, WholeMultiplesShowEachPixelAsOneBlockOnBothPaths) {
  NEED_PROGRAM();
  const struct {
    const char* name;
    const char* folder;
    std::vector<std::string> args;
    int windowWidth, windowHeight;  // as the options open it
    Rect place;
    int across, down;
  } cases[] = {
      {"4:3 as 3x4, centred", "4x3", {"--window", "1000x850"}, 1000, 850, {20, 25, 960, 800}, 3, 4},
      {"square pixels as 3x3, centred",
       "square",
       {"--window", "1000x850", "--no-aspect"},
       1000,
       850,
       {20, 125, 960, 600},
       3,
       3},
      {"the default window fits 3x4", "default", {}, 960, 800, {0, 0, 960, 800}, 3, 4},
  };
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  for (const auto& c : cases)
    for (const char* renderer : {"gpu", "software"}) {
      SCOPED_TRACE(std::string(c.name) + ", drawn by " + renderer);
      const fs::path folder = testFolder(std::string(".") + c.folder + "." + renderer);
      std::vector<std::string> args{"--mute",     "--screenshot", "end.png",
                                    "--renderer", renderer,       "--integer-scale"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      std::optional<Image> shown, picture;
      ASSERT_NO_FATAL_FAILURE(
          showTitle(x, args, folder, {c.windowWidth, c.windowHeight}, false, shown, picture));
      // Nothing blended: the picture's own colours exactly, so both paths show the same window.
      EXPECT_TRUE(showsPicture(*shown, *picture, c.place, 0));

      const auto at = [&](int wx, int wy) {
        return shown->rgb[static_cast<std::size_t>(wy * c.windowWidth + wx)];
      };
      int mixedBlocks = 0;
      for (int py = 0; py < 200; ++py)
        for (int px = 0; px < 320; ++px) {
          const int left = c.place.left + px * c.across, top = c.place.top + py * c.down;
          bool same = true;
          for (int dy = 0; dy < c.down && same; ++dy)
            for (int dx = 0; dx < c.across && same; ++dx)
              same = at(left + dx, top + dy) == at(left, top);
          if (!same) ++mixedBlocks;
        }
      EXPECT_EQ(mixedBlocks, 0) << "picture pixels not shown as one whole block";
      int litBorder = 0;
      for (int wy = 0; wy < c.windowHeight; ++wy)
        for (int wx = 0; wx < c.windowWidth; ++wx) {
          const bool inside = wx >= c.place.left && wx < c.place.left + c.place.width &&
                              wy >= c.place.top && wy < c.place.top + c.place.height;
          if (!inside && at(wx, wy) != 0) ++litBorder;
        }
      EXPECT_EQ(litBorder, 0) << "the border is black";
    }
}

// Times the program's main thread gave up the processor of its own accord: each sleep once.
long sleepsOf(pid_t pid) {
  const std::string id = std::to_string(pid);
  std::ifstream status("/proc/" + id + "/task/" + id + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::stol(line.substr(24));
  }
  return -1;
}

struct IdleCase {
  const char* name;
  bool sound;  // through SDL's disk driver, which stands in for a sound card
};

class IdleTitle : public ::testing::TestWithParam<IdleCase> {};

// The title waits for a key: the window sleeps until one comes, rather than waking at every
// frame (or, with sound, every few milliseconds) to find nothing, and still answers the key at
// once; the sound device meanwhile plays silence, which is no gap.
TEST_P(IdleTitle, SleepsUntilAKeyComesAndAnswersItAtOnce) {
  NEED_PROGRAM();
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const fs::path folder = testFolder();
  const fs::path device = useSoundCardStandIn(folder);
  std::vector<std::string> args = {"--scale", "2"};
  if (!GetParam().sound) args.emplace_back("--mute");
  Process program = x.start(args, folder);
  const std::optional<unsigned long> window = x.findWindow(program);
  ASSERT_TRUE(window.has_value()) << program.err();
  ASSERT_TRUE(x.focus(*window));
  std::this_thread::sleep_for(1s);  // at the title's key wait
  const long before = sleepsOf(program.pid());
  std::this_thread::sleep_for(2s);
  EXPECT_LT(sleepsOf(program.pid()) - before, 30) << "woken more than a few times a second";

  const std::optional<Image> title = x.grab(*window);
  ASSERT_TRUE(title.has_value());
  ASSERT_TRUE(x.pressKey("space"));
  const auto pressed = std::chrono::steady_clock::now();
  std::optional<Image> shown = title;
  while (shown && shown->rgb == title->rgb && std::chrono::steady_clock::now() - pressed < 2s) {
    shown = x.grab(*window);
  }
  const auto answered = std::chrono::steady_clock::now() - pressed;
  ASSERT_TRUE(shown.has_value());
  EXPECT_NE(shown->rgb, title->rgb) << "the key was not answered";
  EXPECT_LT(answered, 200ms) << "the key took "
                             << std::chrono::duration<double, std::milli>(answered).count()
                             << " ms to show";
  x.closeWindow(*window);
  EXPECT_EQ(program.wait(), 0) << program.err();
  fs::remove(device);
  if (GetParam().sound) {
    EXPECT_TRUE(contains(program.err(), " 0 underruns")) << program.err();
  }
}

INSTANTIATE_TEST_SUITE_P(Window, IdleTitle,
                         ::testing::Values(IdleCase{"mute", false}, IdleCase{"sound", true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace hoplark
