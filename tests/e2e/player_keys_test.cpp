// End to end in a window: the keys the player bound in hoplark.ini, line input reading the keys
// as typed, and the key help on F1, which stands the game still and reaches no picture file and
// no recording. A recording made with bound keys replays headless, where no binding is read.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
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

// The title, the records and the instructions with the speed prompt, as a headless run shows them.
const char* const kScreens =
    "@0.4 screenshot title.png\n"
    "@0.5 Space\n"
    "@1.4 screenshot records.png\n"
    "@1.5 Space\n"
    "@2 screenshot prompt.png\n"
    "@2.5 quit\n";

const char* const kBindings =
    "# the player's keys\n"
    "[keys]\n"
    "walk_left = A\n"
    "jump_up = Space\n"
    "climb_up = Bogus, Up\n";

// The key help: a box over most of the picture's height, white letters on black, where the
// picture was before.
::testing::AssertionResult showsKeyHelpOver(const Image& now, const Image& before) {
  int top = now.height, bottom = -1, black = 0, white = 0;
  for (int y = 0; y < now.height; ++y) {
    for (int x = 0; x < now.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * now.width + x);
      if (now.rgb[at] == before.rgb[at]) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      black += (now.rgb[at] & 0xF0F0F0) == 0 ? 1 : 0;
      white += (now.rgb[at] & 0xF0F0F0) == 0xF0F0F0 ? 1 : 0;
    }
  }
  if (bottom - top < now.height * 3 / 4 || white < 5000 || black < 5000) {
    return ::testing::AssertionFailure() << "rows " << top << " to " << bottom << " changed, "
                                         << white << " pixels white, " << black << " black";
  }
  return ::testing::AssertionSuccess();
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

TEST(PlayerKeys, BoundKeysPlayTheirActionsLineInputTypesAndF1ShowsThemOverThePictureOnly) {
  NEED_PROGRAM();
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const fs::path folder = testFolder();
  writeFile(folder / "screens.keys", kScreens);
  const Outcome screens = runProgram(
      {"--headless", "--input", "screens.keys", "--seed", "4", "--start-time", "10:00:00"}, folder);
  ASSERT_EQ(screens.status, 0) << screens.err;
  const std::optional<Image> title = readPng(folder / "title.png"),
                             records = readPng(folder / "records.png"),
                             prompt = readPng(folder / "prompt.png");
  ASSERT_TRUE(title && records && prompt);
  fs::create_directories(folder / "hoplark");
  writeFile(folder / "hoplark" / "hoplark.ini", kBindings);

  Process game = x.start({"--mute", "--scale", "2", "--record", "game.keys", "--seed", "4",
                          "--start-time", "10:00:00", "--screenshot", "end.png"},
                         folder);
  const auto window = x.findWindow(game);
  ASSERT_TRUE(window) << game.err();
  ASSERT_TRUE(x.focus(*window));
  // The notice of the key name that is none ("Bogus") stands over the title for its five seconds
  // from the window's start, which comes a little after the window shows.
  ASSERT_TRUE(x.waitForPicture(*window, *title, kScaleTwo, 10s)) << game.err();
  ASSERT_TRUE(x.pressKey("a"));  // walks left: "4", any key to the title
  ASSERT_TRUE(x.waitForPicture(*window, *records, kScaleTwo));
  ASSERT_TRUE(x.pressKey("Left"));  // walked left before A was bound: now nothing
  std::this_thread::sleep_for(300ms);
  const std::optional<Image> stayed = x.grab(*window);
  ASSERT_TRUE(stayed);
  EXPECT_TRUE(showsPicture(*stayed, *records, kScaleTwo)) << "Left went no further";

  // The key help over the records; F12 meanwhile saves the game's own picture.
  ASSERT_TRUE(x.pressKey("F1"));
  std::this_thread::sleep_for(300ms);
  const std::optional<Image> help = x.grab(*window);
  ASSERT_TRUE(help);
  writePng(folder / "key-help-window.png", *help);
  EXPECT_TRUE(showsKeyHelpOver(*help, *stayed));
  ASSERT_TRUE(x.pressKey("F12"));
  std::vector<fs::path> saved;
  for (int i = 0; i < 40 && saved.empty(); ++i, std::this_thread::sleep_for(50ms)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().starts_with("hoplark-")) saved.push_back(entry.path());
    }
  }
  ASSERT_EQ(saved.size(), 1u);
  const auto savedAt = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(readPng(saved[0]), records);
  ASSERT_TRUE(x.pressKey("x"));  // goes on, and goes no further
  // The notice of where the picture went stands at the foot for five seconds.
  std::this_thread::sleep_until(savedAt + 5300ms);
  const std::optional<Image> after = x.grab(*window);
  ASSERT_TRUE(after);
  EXPECT_TRUE(showsPicture(*after, *records, kScaleTwo)) << "the key help is gone, x went nowhere";

  ASSERT_TRUE(x.pressKey("space"));  // jumps straight up: "8", any key to the records
  ASSERT_TRUE(x.waitForPicture(*window, *prompt, kScaleTwo));
  // The speed prompt reads the keys as typed: the bound A types "a".
  for (const char* key : {"a", "BackSpace", "5", "Return"}) ASSERT_TRUE(x.pressKey(key));
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(x.pressKey("a"));  // in the game: walks left
  std::this_thread::sleep_for(300ms);
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();

  EXPECT_EQ(count(game.err(), "hoplark.ini:5: climb_up: \"Bogus\" is not a key name"), 1u)
      << game.err();
  const std::string recording = readFile(folder / "game.keys");
  std::size_t at = 0;
  for (const char* line : {" 4\n", " 8\n", " a\n", " Backspace\n", " 5\n", " Enter\n", " 4\n"}) {
    at = recording.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order in\n" << recording;
  }
  for (const char* line : {" Left\n", " F1\n", " F12\n", " x\n", " Space\n"}) {
    EXPECT_EQ(recording.find(line), std::string::npos) << line << " in\n" << recording;
  }

  const Outcome replay =
      runProgram({"--headless", "--input", "game.keys", "--screenshot", "replay.png"}, folder);
  EXPECT_EQ(replay.status, 0) << replay.err;
  ASSERT_TRUE(readPng(folder / "end.png"));
  EXPECT_EQ(readFile(folder / "replay.png"), readFile(folder / "end.png"));
}

}  // namespace
}  // namespace hoplark
