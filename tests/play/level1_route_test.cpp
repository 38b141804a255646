// Level 1 played headless from the title on: real moves from the start cell (20, 17) to the last
// of its 16 items, and the score that completing it adds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;
using testing::TestGame;

// Title, first record screen, instructions with speed 0: level 1 starts.
const std::string kToFirstLevel =
    "idle Space\n"
    "idle x\n"
    "idle 0\n"
    "idle Enter\n";

// The route, one key a turn; each leg ends where its comment says. A "." lets a tenth of a
// second pass at the key wait (a key the play loop ignores).
const std::vector<std::string> kRoute = {
    "4444444444",     // off the west end of the start girder, one row down to (10, 18)
    "444444",         // to the ladder in column 4, where a spark turns down the column
    "6..........",    // out of its way to (5, 18) while it passes
    "4",              // back to the ladder
    "22222",          // down to the lowest floor, (4, 23)
    "44",             // item (2, 23)
    "666666666666",   // to (14, 23)
    "8",              // item (14, 21) at the top of a straight jump
    "66666666",       // up the low girder of row 23, to (22, 22)
    "66",             // off its end, to (24, 23)
    "8",              // item (24, 21)
    "6666666666666",  // to the ladder in column 37
    "66",             // item (39, 23)
    "44",             // back to the ladder
    "888888",         // up to its top and out with a hop, (37, 17)
    "4",              // down onto the girder of row 19, (36, 18)
    "44444",          // under the rope of column 31
    "8",              // a jump into the rope: ridden up onto the girder of row 14, (31, 13)
    "6",              // (32, 13)
    "8",              // item (32, 11)
    "9",              // over the gap, (36, 13)
    "666",            // (39, 13)
    "8",              // item (39, 11); no descent at column 39, it falls back
    "44",             // to the ladder in column 37
    "888888888",      // up to its top and out with a hop, (37, 4)
    "66",             // item (39, 4)
    "444444",         // to (33, 4)
    "7",              // over the gap, (29, 4)
    "444",            // item (26, 4)
    "7",              // over the gap, falling onto the girder of row 7, (22, 6)
    "6",              // item (23, 5), above the figure
    "66",             // off the girder's east end, down to (25, 8)
    "66",             // item (27, 8)
    "444",            // off the girder's west end, down to (24, 9)
    "4444",           // to the ladder in column 20
    "888",            // up to (20, 6)
    "444",            // item (17, 5), above the figure
    "4",              // (16, 6)
    "7",              // item (14, 4) at the top; down to (12, 8)
    "6",              // item (13, 8)
    "66",             // off the girder's east end, down to (15, 9)
    "66666",          // back to the ladder in column 20
    "2222",           // down to (20, 13)
    "444444",         // to (14, 13)
    "7",              // over the gap, (10, 13)
    "44",             // (8, 13)
    "8",              // item (8, 11)
    "7",              // over the gap onto the ladder in column 4, (4, 13)
    "44",             // (2, 13)
    "8",              // item (2, 11); no descent at column 2, it falls back
    "66",             // to the ladder in column 4
    "888888888",      // up to its top and out with a hop, (4, 4)
    "4",              // (3, 4)
    "4",              // the last item, (2, 4)
};

std::string scriptOf(const std::string& keys) {
  std::string script = kToFirstLevel;
  for (char key : keys) script += key == '.' ? "idle x\n" : std::string("idle ") + key + "\n";
  return script + "idle quit\n";
}

struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const std::string& name)
      : path(std::filesystem::temp_directory_path() / ("hoplark_level1_route_" + name)) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Runs the game to the key wait after `keys` and quits there.
struct RouteRun {
  explicit RouteRun(const std::string& name, const std::string& keys)
      : folder(name), t(scriptOf(keys), testConfig(folder.path)) {
    status = t.run();
  }
  TempFolder folder;
  TestGame t;
  int status = -1;
};

TEST(Level1RouteTest, TakesAllSixteenItemsAndAddsItemsAndBonus) {
  std::string keys;
  for (const std::string& leg : kRoute) keys += leg;
  const std::string allButLast = keys.substr(0, keys.size() - 1);

  // Just before the last key: one item left, at (2, 4), and the figure next to it.
  RouteRun before("before", allButLast);
  ASSERT_EQ(before.status, kExitEnded) << before.t.fatalMessage;
  const GameState& s = before.t.s();
  EXPECT_EQ(s.playerCol, 3);
  EXPECT_EQ(s.playerRow, 4);
  EXPECT_EQ(s.lives, 6) << "no life lost on the way";
  EXPECT_EQ(s.itemsTotal, 16);
  EXPECT_EQ(s.itemsTaken, 15);
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 40; ++c) {
      const bool last = c == 2 && r == 4;
      EXPECT_EQ(s.playfield.at(c, r) == 'o', last) << "cell " << c << "," << r;
    }
  }
  EXPECT_EQ(s.score, 0);

  // The last key takes it: the level is done and level 2 begins.
  RouteRun after("after", keys);
  ASSERT_EQ(after.status, kExitEnded) << after.t.fatalMessage;
  const GameState& next = after.t.s();
  EXPECT_EQ(next.score, s.itemsTaken + 1 + s.bonus);
  EXPECT_EQ(next.lives, 6);
  EXPECT_EQ(next.startCol, 37);
  EXPECT_EQ(next.startRow, 22);
  EXPECT_EQ(next.itemsTotal, 11);
  EXPECT_EQ(next.itemsTaken, 0);
}

}  // namespace
}  // namespace hoplark
