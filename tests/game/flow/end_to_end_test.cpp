// The three endings played headless from the title on, as a player would reach them: the exit
// status, the screen the program ends on and SCORES.DAT afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/scratch_folder.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::readFile;
using testing::ScratchFolder;
using testing::testConfig;
using testing::TestGame;

std::string joinRows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

std::string blankRows(int n) {
  return joinRows(std::vector<std::string>(n, std::string(40, ' ')));
}

// Title, first record screen, instructions with speed 0: the first level starts.
const std::string kToFirstLevel =
    "idle Space\n"
    "idle x\n"
    "idle 0\n"
    "idle Enter\n";

// On level 2 one step left from the start cell drops the figure three rows: a life lost.
std::string levelTwoDeaths(int n) {
  std::string script;
  for (int i = 0; i < n; ++i) script += "idle 4\n";
  return script;
}

const std::string kBlankEntry = "------------\r\n 0 \r\n";

std::string blankEntries(int n) {
  std::string bytes;
  for (int i = 0; i < n; ++i) bytes += kBlankEntry;
  return bytes;
}

// The record screen after a new best of `digits` by `name`: the frame and its rule cross the
// text cells of rows 1, 3 and 19 and columns 9 and 30, which show as '?'.
std::string recordScreenWithNewBest(const std::string& name, const std::string& digits) {
  const std::string edge = std::string(8, ' ') + std::string(22, '?') + std::string(10, ' ');
  std::vector<std::string> rows = {edge, "        ?    High Scores     ?          ", edge};
  const std::string best = name + std::string(13 - name.size(), ' ') + digits;
  rows.push_back("        ?" + best + std::string(20 - best.size(), ' ') + "?          ");
  for (int i = 2; i <= 15; ++i) rows.push_back("        ?------------ 0      ?          ");
  rows.push_back(edge);
  rows.push_back("          \xE2\x98\xBB NEW HIGH SCORE \xE2\x98\xBB            ");
  const std::string prompt = "Please enter your name: " + name;
  rows.push_back(prompt + std::string(40 - prompt.size(), ' '));
  return joinRows(rows) + blankRows(4);
}

TEST(EndToEnd, GameOverFlashesThenRecordsTheNewBest) {
  ScratchFolder folder;
  // Level 1 is skipped with its full bonus; six falls on level 2 take every life.
  TestGame t(kToFirstLevel + "idle N\n" + levelTwoDeaths(6) +
                 "idle \"Zed\"\n"
                 "idle Enter\n"
                 "idle x\n",
             testConfig(folder.path()));

  EXPECT_EQ(t.run(), kExitEnded) << t.fatalMessage;

  EXPECT_EQ(t.s().lives, 0);
  EXPECT_EQ(t.machine.screen().textDump(), recordScreenWithNewBest("Zed", "100000"));
  EXPECT_EQ(t.machine.screen().paletteEntry(2), (Rgb6{0, 32, 0}));
  EXPECT_EQ(t.machine.screen().displayStart(), 0);
  EXPECT_EQ(readFile(folder / "SCORES.DAT"), "Zed\r\n 100000 \r\n" + blankEntries(14));
}

TEST(EndToEnd, WonAfterFourLevelsIgnoresKeysTypedAheadOfTheWonScreen) {
  ScratchFolder folder;
  std::string script = kToFirstLevel + "idle N\nidle N\nidle N\nidle N\n";
  // Typed together with the last "N": still waiting when the won screen is shown.
  for (int i = 0; i < 14; ++i) script += "+0 x\n";
  script += "idle text " + (folder / "won.txt").string() + "\n";
  script += "idle Enter\nidle \"Winner\"\nidle Enter\nidle x\n";
  TestGame t(script, testConfig(folder.path()));

  EXPECT_EQ(t.run(), kExitEnded) << t.fatalMessage;

  EXPECT_EQ(readFile(folder / "won.txt"),
            blankRows(11) + "           *** YOU WON ***              \n" + blankRows(13));
  EXPECT_EQ(t.s().score, 4000) << "four bonuses of 1000, no item";
  EXPECT_EQ(t.machine.screen().textDump(), recordScreenWithNewBest("Winner", "400000"));
  EXPECT_EQ(readFile(folder / "SCORES.DAT"), "Winner\r\n 400000 \r\n" + blankEntries(14));
}

TEST(EndToEnd, QuitWithNumLockSaysGoodbyeAndLeavesTheScoresAlone) {
  ScratchFolder folder;
  const std::string before = "Kept\r\n 90000 \r\n" + blankEntries(14);
  std::ofstream(folder / "SCORES.DAT", std::ios::binary) << before;
  // Level 1 is completed, so a record screen would record a new best. The first Esc, with no
  // lock on, is swallowed by the trap; the one after NumLock goes on reaches the game.
  TestGame t(kToFirstLevel + "idle N\nidle Esc\nnumlock on\nidle Esc\n", testConfig(folder.path()));

  EXPECT_EQ(t.run(), kExitEnded) << t.fatalMessage;

  EXPECT_EQ(t.s().score, 1000);
  EXPECT_EQ(t.machine.screen().textDump(),
            blankRows(11) + "             \xE2\x98\xBB Buh-Bye! \xE2\x98\xBB               \n" +
                blankRows(13));
  EXPECT_TRUE(t.machine.displayRestored());
  EXPECT_EQ(readFile(folder / "SCORES.DAT"), before);
}

}  // namespace
}  // namespace hoplark
