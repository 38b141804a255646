// Level 1 played headless from the title on: real moves from the start cell (20, 17) to the last
// of its 16 items, and the score that completing it adds.

#include <gtest/gtest.h>

#include <string>

#include "support/level1_route.h"
#include "support/scratch_folder.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::level1RouteKeys;
using testing::ScratchFolder;
using testing::testConfig;
using testing::TestGame;

// Title, first record screen, instructions with speed 0: level 1 starts.
const std::string kToFirstLevel =
    "idle Space\n"
    "idle x\n"
    "idle 0\n"
    "idle Enter\n";

std::string scriptOf(const std::string& keys) {
  std::string script = kToFirstLevel;
  for (char key : keys) script += key == '.' ? "idle x\n" : std::string("idle ") + key + "\n";
  return script + "idle quit\n";
}

// Runs the game to the key wait after `keys` and quits there.
struct RouteRun {
  explicit RouteRun(const std::string& keys) : t(scriptOf(keys), testConfig(folder.path())) {
    status = t.run();
  }
  ScratchFolder folder;
  TestGame t;
  int status = -1;
};

TEST(Level1RouteTest, TakesAllSixteenItemsAndAddsItemsAndBonus) {
  const std::string keys = level1RouteKeys();
  const std::string allButLast = keys.substr(0, keys.size() - 1);

  // Just before the last key: one item left, at (2, 4), and the figure next to it.
  RouteRun before(allButLast);
  ASSERT_EQ(before.status, kExitEnded) << before.t.fatalMessage;
  const GameState& s = before.t.s();
  EXPECT_EQ(s.figure.col, 3);
  EXPECT_EQ(s.figure.row, 4);
  EXPECT_EQ(s.lives, 6) << "no life lost on the way";
  EXPECT_EQ(s.level.itemsTotal, 16);
  EXPECT_EQ(s.level.itemsTaken, 15);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 40; ++c) {
      const bool last = c == 2 && r == 4;
      EXPECT_EQ(s.level.playfield.at(c, r) == 'o', last) << "cell " << c << "," << r;
    }
  }
  EXPECT_EQ(s.score, 0);

  // The last key takes it: the level is done and level 2 begins.
  RouteRun after(keys);
  ASSERT_EQ(after.status, kExitEnded) << after.t.fatalMessage;
  const GameState& next = after.t.s();
  EXPECT_EQ(next.score, s.level.itemsTaken + 1 + s.bonus);
  EXPECT_EQ(next.lives, 6);
  EXPECT_EQ(next.level.startCol, 37);
  EXPECT_EQ(next.level.startRow, 22);
  EXPECT_EQ(next.level.itemsTotal, 11);
  EXPECT_EQ(next.level.itemsTaken, 0);
}

}  // namespace
}  // namespace hoplark
