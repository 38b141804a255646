// End to end: a game played in a real window on a private X server, keys typed on the server's
// keyboard as a player types them, what the window shows read back and held against the
// program's own pictures of the same moments.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sstream>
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

// The screens that wait for the player, as the program draws them: a headless run with the keys
// the player types below, a screenshot at each wait.
const char* const kWaitingScreens =
    "idle screenshot title.png\n"
    "idle Space\n"
    "idle screenshot records.png\n"
    "idle Space\n"
    "idle \"5\"\n"
    "idle screenshot speed.png\n"
    "idle quit\n";

struct WaitingScreens {
  Image title, records, speed;
};

std::optional<WaitingScreens> drawWaitingScreens() {
  const fs::path folder = testFolder(".headless");
  writeFile(folder / "screens.keys", kWaitingScreens);
  const Outcome o = runProgram({"--headless", "--input", "screens.keys"}, folder);
  EXPECT_EQ(o.status, 0) << o.err;
  const auto title = readPng(folder / "title.png");
  const auto records = readPng(folder / "records.png");
  const auto speed = readPng(folder / "speed.png");
  if (!title || !records || !speed) return std::nullopt;
  return WaitingScreens{*title, *records, *speed};
}

// The table the record screen writes when it finds none: 15 blank entries, lines ended CR LF.
std::string blankScoreTable() {
  std::string table;
  for (int i = 0; i < 15; ++i) table += "------------\r\n 0 \r\n";
  return table;
}

// The recorded game up to its last key, Esc, with a screenshot in the Esc's place: the level as
// it stood when the player left it.
std::string replayToTheLastKey(const std::string& recording) {
  const std::size_t esc = recording.rfind(" Esc\n");
  if (esc == std::string::npos) return "";
  return recording.substr(0, esc) + " screenshot level.png\nidle quit\n";
}

// The farewell: row 12 only, from column 14, in colour 14 (yellow in the default palette).
void expectFarewell(const fs::path& folder) {
  std::istringstream text(readFile(folder / "end.txt"));
  std::vector<std::string> rows;
  for (std::string row; std::getline(text, row);) rows.push_back(row);
  ASSERT_EQ(rows.size(), 25u);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string want =
        r == 11 ? std::string(13, ' ') + "\u263B Buh-Bye! \u263B" + std::string(15, ' ')
                : std::string(40, ' ');
    EXPECT_EQ(rows[r], want) << "text row " << r + 1;
  }
  const std::optional<Image> end = readPng(folder / "end.png");
  ASSERT_TRUE(end.has_value());
  int lit = 0, wrong = 0;
  for (int y = 0; y < end->height; ++y) {
    for (int x = 0; x < end->width; ++x) {
      const std::uint32_t c = end->rgb[static_cast<std::size_t>(y * end->width + x)];
      if (c == 0) continue;
      ++lit;
      const bool inText = y >= 88 && y < 96 && x >= 104 && x < 200;
      if (!inText || c != 0xFFFF55) ++wrong;
    }
  }
  EXPECT_GT(lit, 100);
  EXPECT_EQ(wrong, 0) << "pixels outside the farewell or not in colour 14";
}

TEST(WindowGame, TitleRecordsSpeedFiveAFewMovesAndEsc) {
  if (programPath().empty())
    GTEST_SKIP() << "HOPLARK_BINARY is not set: a build without the window";
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const std::optional<WaitingScreens> screens = drawWaitingScreens();
  ASSERT_TRUE(screens.has_value());

  const fs::path folder = testFolder();
  // The classic layout keeps the old PC's Esc rule exactly (the modern one asks first).
  Process game = x.start(
      {"--mute", "--scale", "2", "--seed", "3", "--start-time", "09:00:00", "--classic-keys",
       "--record", "game.keys", "--screenshot", "end.png", "--text", "end.txt"},
      folder);
  const std::optional<unsigned long> window = x.findWindow(game);
  ASSERT_TRUE(window.has_value()) << game.err();
  ASSERT_TRUE(x.focus(*window));

  ASSERT_TRUE(x.waitForPicture(*window, screens->title, kScaleTwo)) << "the title";
  // NumLock is off: the Esc trap takes Esc, and the title goes on waiting.
  ASSERT_TRUE(x.pressKey("Escape"));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x.waitForPicture(*window, screens->title, kScaleTwo, 0ms)) << "Esc was absorbed";
  ASSERT_TRUE(x.pressKey("space"));
  ASSERT_TRUE(x.waitForPicture(*window, screens->records, kScaleTwo)) << "the record screen";
  EXPECT_EQ(readFile(folder / "SCORES.DAT"), blankScoreTable());
  ASSERT_TRUE(x.pressKey("space"));
  // The instructions ask for NumLock; the speed is typed on the main keys.
  ASSERT_TRUE(x.pressKey("Num_Lock"));
  ASSERT_TRUE(x.pressKey("5"));
  ASSERT_TRUE(x.waitForPicture(*window, screens->speed, kScaleTwo)) << "the speed typed";
  ASSERT_TRUE(x.pressKey("Return"));
  std::this_thread::sleep_for(1500ms);  // level 1 drawn, the figure placed with its rising tones
  for (const char move : {'6', '6', '9', '4'}) {
    ASSERT_TRUE(x.pressKeypad(move)) << move;
    std::this_thread::sleep_for(350ms);
  }
  const std::optional<Image> level = x.grab(*window);
  ASSERT_TRUE(level.has_value());
  ASSERT_TRUE(x.pressKey("Escape"));
  ASSERT_EQ(game.wait(), 0) << game.err();

  expectFarewell(folder);
  EXPECT_EQ(readFile(folder / "SCORES.DAT"), blankScoreTable()) << "a game left is not recorded";
  const std::string recording = readFile(folder / "game.keys");
  for (const char* line : {" numlock on\n", " 5\n", " KP6\n", " KP9\n", " KP4\n", " Esc\n"}) {
    EXPECT_TRUE(contains(recording, line)) << line << " in\n" << recording;
  }
  EXPECT_FALSE(contains(recording, " numlock off\n")) << recording;

  // The window showed the level the keys made: the same keys at the same times replayed
  // headless draw it, give or take the spark, which moves on while the player looks.
  writeFile(folder / "level.keys", replayToTheLastKey(recording));
  const Outcome replay = runProgram({"--headless", "--input", "level.keys"}, folder);
  ASSERT_EQ(replay.status, 0) << replay.err;
  const std::optional<Image> replayed = readPng(folder / "level.png");
  ASSERT_TRUE(replayed.has_value());
  EXPECT_TRUE(showsPicture(*level, *replayed, kScaleTwo, 3, 8));
}

// Whether the window, against how it looked before, shows a label (white letters on a black box)
// over the middle of the picture and nothing changed elsewhere.
::testing::AssertionResult labelOver(const Image& now, const Image& before) {
  if (now.width != before.width || now.height != before.height) {
    return ::testing::AssertionFailure() << "the window changed its size";
  }
  int white = 0, black = 0, outside = 0;
  for (int y = 0; y < now.height; ++y) {
    for (int x = 0; x < now.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * now.width + x);
      if (now.rgb[at] == before.rgb[at]) continue;
      const bool middle = std::abs(2 * x - now.width) < now.width * 3 / 4 &&
                          std::abs(2 * y - now.height) < now.height / 3;
      outside += middle ? 0 : 1;
      white += now.rgb[at] == 0xFFFFFF ? 1 : 0;
      black += now.rgb[at] == 0 ? 1 : 0;
    }
  }
  if (outside > 0) return ::testing::AssertionFailure() << outside << " pixels changed outside";
  if (white < 200 || black < 200) {
    return ::testing::AssertionFailure()
           << "no label: " << white << " white, " << black << " black";
  }
  return ::testing::AssertionSuccess();
}

// In the modern layout Esc asks "Leave the game?" over the picture, the game standing still: a
// key other than Esc or Y plays on and goes no further, Y leaves, which is Esc delivered as with
// NumLock on: at the title, where any key goes on, the record screen follows.
// A window of the modern layout showing the title, its folder `folder`.
#define START_AT_THE_TITLE(x, screens, game, window, folder)              \
  if (programPath().empty()) GTEST_SKIP() << "HOPLARK_BINARY is not set"; \
  XSession x;                                                             \
  ASSERT_TRUE(x.ok()) << x.error();                                       \
  const std::optional<WaitingScreens> screens = drawWaitingScreens();     \
  ASSERT_TRUE(screens.has_value());                                       \
  Process game = x.start({"--mute", "--scale", "2"}, folder);             \
  const std::optional<unsigned long> window = x.findWindow(game);         \
  ASSERT_TRUE(window.has_value()) << game.err();                          \
  ASSERT_TRUE(x.focus(*window));                                          \
  ASSERT_TRUE(x.waitForPicture(*window, screens->title, kScaleTwo)) << "the title"

TEST(WindowGame, EscAsksBeforeLeavingInTheModernLayout) {
  const fs::path folder = testFolder();
  START_AT_THE_TITLE(x, screens, game, window, folder);
  const std::optional<Image> title = x.grab(*window);
  ASSERT_TRUE(title.has_value());

  ASSERT_TRUE(x.pressKey("Escape"));
  std::this_thread::sleep_for(400ms);
  const std::optional<Image> asked = x.grab(*window);
  ASSERT_TRUE(asked.has_value());
  EXPECT_TRUE(labelOver(*asked, *title));
  writePng(folder / "leave-prompt.png", *asked);
  ASSERT_TRUE(x.pressKey("a"));  // plays on: the title is still waiting for its key
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(x.waitForPicture(*window, screens->title, kScaleTwo, 0ms)) << "played on";

  ASSERT_TRUE(x.pressKey("Escape"));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x.pressKey("y"));
  EXPECT_TRUE(x.waitForPicture(*window, screens->records, kScaleTwo)) << "Esc got through";
  x.closeWindow(*window);
  EXPECT_EQ(game.wait(), 0) << game.err();
}

// A game ended in a window asks "Play again: Enter / Quit: Esc" over its last picture: Enter
// starts a new game from the title, Esc ends the program.
TEST(WindowGame, AGameThatEndedAsksToPlayAgain) {
  for (const char* answer : {"Return", "Escape"}) {
    SCOPED_TRACE(answer);
    const fs::path folder = testFolder(answer);
    START_AT_THE_TITLE(x, screens, game, window, folder);
    for (const char* key : {"space", "space", "5", "Return"}) {
      ASSERT_TRUE(x.pressKey(key));
      std::this_thread::sleep_for(200ms);
    }
    std::this_thread::sleep_for(1500ms);  // level 1 drawn, the figure placed
    ASSERT_TRUE(x.pressKey("Escape"));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(x.pressKey("Escape"));
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(game.running()) << "the window stays open after the game";
    const std::optional<Image> asked = x.grab(*window);
    ASSERT_TRUE(asked.has_value());
    writePng(folder / "play-again.png", *asked);
    int white = 0;
    for (const std::uint32_t c : asked->rgb) white += c == 0xFFFFFF ? 1 : 0;
    EXPECT_GT(white, 500) << "the question over the farewell";
    ASSERT_TRUE(x.pressKey(answer));
    if (std::string(answer) == "Return") {
      EXPECT_TRUE(x.waitForPicture(*window, screens->title, kScaleTwo)) << "a new game's title";
      x.closeWindow(*window);
    }
    EXPECT_EQ(game.wait(), 0) << game.err();
  }
}

}  // namespace
}  // namespace hoplark
