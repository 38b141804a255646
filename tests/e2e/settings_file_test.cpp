// End to end: hoplark.ini as window runs read and write it, and as headless runs leave it.
// Every program the tests start has its configuration folder in the test's own folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;

// The one path through which the tests plant the file before a run and read it back afterwards. It
// only builds the path: a test that writes the file first must create the parent folder itself,
// while the first test below starts without either and leaves their making to the program.
fs::path settingsFile(const fs::path& folder) {
  return folder / "hoplark" / "hoplark.ini";
}

// Opens the window with these options, lets the test act on it, then closes it; the window's
// size as it opened ("WxH"), or "" when it did not open or end well.
template <typename Act>
std::string windowRun(const XSession& x, std::vector<std::string> args, const fs::path& folder,
                      Act act) {
  // The list is taken by value, so putting the option in front leaves the caller's own list alone.
  args.insert(args.begin(), "--mute");
  Process game = x.start(args, folder);
  const std::optional<unsigned long> window = x.findWindow(game);
  EXPECT_TRUE(window.has_value()) << game.err();
  if (!window) return "";
  const std::string id = std::to_string(*window);
  // Asked before the test acts, so a run that resizes the window still returns the size it opened
  // with.
  const std::optional<std::string> geometry = x.xdotool({"getwindowgeometry", "--shell", id});
  act(id);
  // Gives the program time to take in what the act did before the window is closed.
  std::this_thread::sleep_for(300ms);
  x.closeWindow(*window);
  // A bad exit status fails the test here, yet the size is still returned.
  EXPECT_EQ(game.wait(), 0) << game.err();
  if (!geometry) return "";
  const auto field = [&](const std::string& name) {
    const std::size_t at = geometry->find(name + "=");
    // The output holds lines such as "WIDTH=960". The value starts after the name and its "=", and
    // its length is what remains up to the line's end: with the name at 0 and the newline at 9, 9
    // - 0 - 5 - 1 = 3 characters, "960".
    return geometry->substr(at + name.size() + 1, geometry->find('\n', at) - at - name.size() - 1);
  };
  return field("WIDTH") + "x" + field("HEIGHT");
}

TEST(SettingsFile, TheWindowKeepsTheSizeThePlayerGaveItButNotTheCommandLines) {
  NEED_WINDOW(x);
  const fs::path folder = testFolder();
  const auto resize = [&](const std::string& id) {
    // With --sync xdotool returns only once the size has changed, so the window is not closed with
    // the resize still pending.
    EXPECT_TRUE(x.xdotool({"windowsize", "--sync", id, "640", "400"}));
  };
  // There is no settings file yet, so this is the size without any setting; the resize to 640x400
  // shows only in the file and in the next run.
  EXPECT_EQ(windowRun(x, {}, folder, resize), "960x720");
  EXPECT_TRUE(contains(readFile(settingsFile(folder)), "window = 640x400"))
      << readFile(settingsFile(folder));

  const auto leave = [](const std::string&) {};
  EXPECT_EQ(windowRun(x, {}, folder, leave), "640x400") << "the size the player left";
  // The option wins over the kept 640x400 for this run, and closing must not write 320x240 in its
  // place.
  EXPECT_EQ(windowRun(x, {"--scale", "1"}, folder, leave), "320x240");
  EXPECT_TRUE(contains(readFile(settingsFile(folder)), "window = 640x400"))
      << "an option counts for its run only:\n"
      << readFile(settingsFile(folder));
}

TEST(SettingsFile, ADamagedFileIsSaidInOneLineAndMendedButHeadlessRunsLeaveIt) {
  NEED_WINDOW(x);
  const fs::path folder = testFolder();
  fs::create_directories(settingsFile(folder).parent_path());
  const std::string damaged = "volume = 300\nkeys = classic\n";
  writeFile(settingsFile(folder), damaged);

  // The headless run has to come first: the window run below mends the file, and nothing damaged
  // would be left for this one to pass over.
  const Outcome headless = runProgram({"--headless", "--idle-exit", "1"}, folder);
  EXPECT_EQ(headless.status, 3) << headless.err;
  EXPECT_EQ(headless.err, "");
  EXPECT_EQ(readFile(settingsFile(folder)), damaged);

  Process game = x.start({"--mute"}, folder);
  const std::optional<unsigned long> window = x.findWindow(game);
  ASSERT_TRUE(window.has_value()) << game.err();
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();
  const std::string said = game.err();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_TRUE(contains(said, "hoplark.ini")) << said;
  const std::string mended = readFile(settingsFile(folder));
  // The 300 is not kept; 100 stands in its place.
  EXPECT_TRUE(contains(mended, "volume = 100")) << mended;
  EXPECT_TRUE(contains(mended, "keys = classic")) << "the good value survives:\n" << mended;
}

TEST(SettingsFile, WhatThePlayerEditsDuringTheGameStaysWithTheWindowsChange) {
  NEED_WINDOW(x);
  const fs::path folder = testFolder();
  fs::create_directories(settingsFile(folder).parent_path());
  writeFile(settingsFile(folder), "volume = 100\n");
  // The edit starts with a UTF-8 byte order mark and ends its lines with CRLF, so the checks below
  // also show that a rewrite keeps both.
  const std::string edit = "\xEF\xBB\xBF# mine\r\nvolume = 40\r\n[keys]\r\njump_up = Space\r\n";
  const auto editAndResize = [&](const std::string& id) {
    // Written while the game runs, after it started with volume 100. A rewrite made only from what
    // the game read at its start would put 100 back over the player's 40.
    writeFile(settingsFile(folder), edit);
    EXPECT_TRUE(x.xdotool({"windowsize", "--sync", id, "640", "400"}));
  };
  windowRun(x, {}, folder, editAndResize);
  const std::string kept = readFile(settingsFile(folder));
  EXPECT_TRUE(kept.starts_with("\xEF\xBB\xBF# mine\r\nvolume = 40\r\n")) << kept;
  // The added line takes the file's own CRLF ending.
  EXPECT_TRUE(contains(kept, "window = 640x400\r\n")) << kept;
  EXPECT_TRUE(contains(kept, "\r\n[keys]\r\njump_up = Space\r\n")) << kept;
}

// Every line that could not be used is said with its reason, the nearest real name where one was
// mistyped; a notice over the picture says so for a player who never sees the messages; and the
// rewrite comments each out under its reason, the names a line could bind kept.
TEST(SettingsFile, FaultsAreSaidLineByLineOverThePictureAndInTheFile) {
  NEED_WINDOW(x);
  const fs::path folder = testFolder();
  fs::create_directories(settingsFile(folder).parent_path());
  writeFile(settingsFile(folder), "volume = loud\n[keys]\nwalk_right = D, Rigth\nwalk_lfet = A\n");
  int white = 0;
  // ASSERT_TRUE needs a function that returns void, so the count goes out through the captured
  // variable. A failed grab leaves only this lambda, and the count stays 0.
  const auto look = [&](unsigned long id) {
    const std::optional<Image> shown = x.grab(id);
    ASSERT_TRUE(shown.has_value());
    // Only the bottom quarter is counted, where the notice stands: in a picture 480 rows high,
    // rows 360 to 479.
    for (int y = shown->height * 3 / 4; y < shown->height; ++y) {
      for (int column = 0; column < shown->width; ++column) {
        white +=
            shown->rgb[static_cast<std::size_t>(y * shown->width + column)] == 0xFFFFFF ? 1 : 0;
      }
    }
  };
  Process game = x.start({"--mute", "--scale", "2"}, folder);
  const std::optional<unsigned long> window = x.findWindow(game);
  ASSERT_TRUE(window.has_value()) << game.err();
  // The notice must be drawn before the picture is grabbed.
  std::this_thread::sleep_for(500ms);
  look(*window);
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();
  EXPECT_GT(white, 300) << "the notice at the foot of the picture";
  const std::string said = game.err();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
  EXPECT_TRUE(contains(said, "hoplark.ini:1: volume \"loud\"")) << said;
  EXPECT_TRUE(contains(said,
                       "hoplark.ini:3: walk_right: \"Rigth\" is not a key name (did you "
                       "mean Right?); its other keys are bound\n"))
      << said;
  EXPECT_TRUE(contains(said,
                       "hoplark.ini:4: \"walk_lfet\" is not an action of [keys] (did you "
                       "mean walk_left?); the line is left out\n"))
      << said;
  const std::string kept = readFile(settingsFile(folder));
  // The player's line stays as a comment under its reason, and a live line follows with the one
  // key that could be read, D.
  EXPECT_TRUE(contains(kept,
                       "[keys]\n# hoplark could not use the next line: walk_right: \"Rigth\" "
                       "is not a key name (did you mean Right?)\n# walk_right = D, Rigth\n"
                       "walk_right = D\n# hoplark could not use the next line: \"walk_lfet\""))
      << kept;
}

TEST(SettingsFile, ARewriteTheReaderWouldRefuseIsNotWrittenButSaid) {
  NEED_WINDOW(x);
  std::string nearTheLimit;
  while (nearTheLimit.size() < 65'506 - 20) nearTheLimit += "# a long comment of the player's\n";
  // Fills the text to exactly 65506 bytes, 30 short of the limit, so that it can be read but has
  // no room for the missing settings. The loop's lines are 33 bytes long and stop at 65505, which
  // leaves no "#" and just the newline to add. The loop must not end above 65505, because the
  // unsigned subtraction would wrap round.
  nearTheLimit += std::string(65'506 - nearTheLimit.size() - 1, '#') + "\n";
  // Lines of 14 bytes, 2858 of them, make 40012 bytes: well within the limit until each gets a
  // reason written above it.
  std::string unusable;
  while (unusable.size() < 40'000) unusable += "not a setting\n";
  const struct {
    const char* name;
    std::string text;
    std::size_t said;  // lines on standard error
  } cases[] = {
      {"a good file that the settings it lacks would take past the limit", nearTheLimit, 1},
      // Each line said up to a number, the rest in one line; then the rewrite's refusal.
      {"lines it cannot use, which their reasons would take past the limit", unusable,
       kMostFaultsSaid + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A text already past the limit would test the reading and not the refused rewrite.
    ASSERT_LE(c.text.size(), kLargestSettingsFile);
    // The expected line count also names the folder, so each case needs a count of its own.
    const fs::path folder = testFolder(std::to_string(c.said));
    fs::create_directories(settingsFile(folder).parent_path());
    writeFile(settingsFile(folder), c.text);
    Process game = x.start({"--mute"}, folder);
    const std::optional<unsigned long> window = x.findWindow(game);
    ASSERT_TRUE(window.has_value()) << game.err();
    x.closeWindow(*window);
    // Settings that cannot be saved do not change the exit status; the message alone tells of it.
    ASSERT_EQ(game.wait(), 0) << game.err();
    EXPECT_EQ(readFile(settingsFile(folder)), c.text) << "left as it was";
    const std::string said = game.err();
    EXPECT_EQ(static_cast<std::size_t>(std::count(said.begin(), said.end(), '\n')), c.said) << said;
    EXPECT_TRUE(contains(said, "cannot save the settings")) << said;
    EXPECT_TRUE(contains(said, "larger than 65536 bytes")) << said;
  }
}

}  // namespace
}  // namespace hoplark
