// The settling checks: falls, what stops them, girders that lift the figure, rope rides and the
// order in which the checks are made.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/play_scenario.h"

namespace hoplark {
namespace {

using testing::kFloor;
using testing::PlayScenario;
using testing::Turn;

struct FallCase {
  std::string name;
  std::vector<std::string> rows;  // from row 11 down
  int landingRow;                 // the row reached
  bool fatal;
};

// The figure stands at (10, 10) on a girder that ends in column 10 and walks right off its end.
TEST(SettleTest, FallsOffAGirderEnd) {
  //                         1234567890123
  const std::string ledge = " =========";
  const std::vector<FallCase> cases = {
      {"one row onto a girder", {ledge, "          ==="}, 11, false},
      {"two rows onto a girder", {ledge, "", "          ==="}, 12, false},
      {"three rows", {ledge, "", "", "          ==="}, 12, true},
      {"one row onto a ladder", {ledge, "          #"}, 11, false},
      {"one row onto a rope", {ledge, "          +"}, 11, false},
      {"two rows onto an item, which stays", {ledge, "", "          o"}, 12, false},
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayScenario play(c.rows, 11, 10, 10, "idle 6\n");
    const float items = play.s().level.itemsTotal;
    const auto mark = play.soundMark();

    const Turn walk = play.turn();
    EXPECT_EQ(play.s().figure.col, 11);
    EXPECT_EQ(play.s().figure.row, c.landingRow);
    EXPECT_EQ(play.s().figure.py, 8 * c.landingRow);
    EXPECT_EQ(play.s().fallCount, c.landingRow - 10);
    EXPECT_EQ(play.clicksSince(mark), 8) << "the walk clicks, the fall is silent";
    EXPECT_TRUE(play.s().stepClickOn);
    if (c.fatal) {
      EXPECT_EQ(walk.outcome, PlayOutcome::LifeLost);
      EXPECT_EQ(play.s().lives, 5);
      EXPECT_TRUE(play.s().lifeLost);
    } else {
      EXPECT_FALSE(walk.outcome);
      EXPECT_EQ(play.s().lives, 6);
      EXPECT_TRUE(play.figureDrawnAt(88, play.s().figure.py));
    }
    EXPECT_EQ(play.s().level.itemsTaken, 0);
    EXPECT_EQ(play.s().level.itemsTotal, items);
  }
}

// Level 1's lowest floor: a jump left from column 5 lands in column 1, whose cells are open down
// to row 25. The check below row 25 reads open space, so the fall is fatal.
TEST(SettleTest, AFallOffTheBottomRowIsFatal) {
  PlayScenario play({" o #           =======              # o ", kFloor, ""}, 23, 5, 23,
                    "idle 7\n");
  const auto mark = play.soundMark();
  const Turn jump = play.turn();
  EXPECT_EQ(jump.outcome, PlayOutcome::LifeLost);
  EXPECT_EQ(play.t.fatalMessage, "");
  EXPECT_EQ(play.s().figure.col, 1);
  EXPECT_EQ(play.s().figure.row, 25);
  EXPECT_EQ(play.s().lives, 5);
  // The death fall from the bottom row is a single step at y 200.
  EXPECT_EQ(play.tonesSince(mark, 400), 1);
  EXPECT_EQ(play.tonesSince(mark, 403), 0);
}

struct StandCase {
  std::string name;
  std::vector<std::string> rows;  // from row 8 down
  int col, row;                   // start cell
  std::string keys;               // one turn each
  int finalCol, finalRow;
};

TEST(SettleTest, WhatTheCellItselfDoes) {
  //                  12345678901234
  const std::vector<StandCase> cases = {
      {"a ladder cell holds the figure over open space",
       {"          #", "          #", ""},
       11,
       9,
       "2",
       11,
       9},
      {"walking into a girder on the own row lifts the figure onto it",
       {"", "", "          =", kFloor},
       10,
       10,
       "6",
       11,
       9},
      {"girders one row apart are walked up like steps",
       {"", "           =", "          ==", kFloor},
       10,
       10,
       "66",
       12,
       8},
      {"walking off a ladder to the side",
       {"          #", "          #", "", kFloor},
       11,
       9,
       "6",
       12,
       10},
  };
  for (const StandCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script;
    for (char key : c.keys) script += std::string("idle ") + key + "\n";
    PlayScenario play(c.rows, 8, c.col, c.row, script);
    for (std::size_t i = 0; i < c.keys.size(); ++i) EXPECT_FALSE(play.turn().outcome);
    EXPECT_EQ(play.s().figure.col, c.finalCol);
    EXPECT_EQ(play.s().figure.row, c.finalRow);
    EXPECT_EQ(play.s().figure.px, 8 * c.finalCol);
    EXPECT_EQ(play.s().figure.py, 8 * c.finalRow);
    EXPECT_EQ(play.s().lives, 6);
  }
}

// Each check reads the cell as the move left it, and at most one of them acts in a pass.
TEST(SettleTest, OneCheckAPassInOrder) {
  //                                   12345678901
  {
    SCOPED_TRACE("an item in the cell a girder lifts the figure into waits for the next pass");
    PlayScenario play({"          o", "          =", kFloor}, 9, 10, 10, "idle 6\nidle 2\n");
    EXPECT_FALSE(play.pass());
    EXPECT_EQ(play.s().figure.row, 9);
    EXPECT_EQ(play.s().level.itemsTaken, 0);
    EXPECT_EQ(play.s().level.playfield.at(11, 9), 'o');
    EXPECT_FALSE(play.pass());
    EXPECT_EQ(play.s().level.itemsTaken, 1);
    EXPECT_EQ(play.s().level.playfield.at(11, 9), ' ');
  }
  {
    SCOPED_TRACE("the fall comes before the item: it is taken from the landing cell later");
    PlayScenario play({"          o", " =========", "          ==="}, 9, 10, 9, "idle 6\nidle 2\n");
    EXPECT_FALSE(play.pass());
    EXPECT_EQ(play.s().figure.row, 10);
    EXPECT_EQ(play.s().level.itemsTaken, 0);
    EXPECT_EQ(play.s().level.playfield.at(11, 9), 'o');
    EXPECT_FALSE(play.pass());
    EXPECT_EQ(play.s().level.itemsTaken, 1);
    EXPECT_EQ(play.s().level.playfield.at(11, 9), ' ');
  }
  {
    SCOPED_TRACE("on foot in a rope's bottom cell with open space below, the figure falls");
    PlayScenario play({"          +", "          +", " =========", "", "          ="}, 7, 10, 8,
                      "idle 6\n");
    const Turn turn = play.turn();
    EXPECT_FALSE(turn.outcome);
    EXPECT_EQ(play.s().figure.col, 11);
    EXPECT_EQ(play.s().figure.row, 10);
    EXPECT_EQ(turn.keylessPasses, 0);
  }
  {
    SCOPED_TRACE("just below a rope with open space below, the figure falls");
    PlayScenario play({"          +", "", " =========", "", "          ="}, 7, 10, 8, "idle 6\n");
    const Turn turn = play.turn();
    EXPECT_EQ(play.s().figure.row, 10);
    EXPECT_EQ(turn.keylessPasses, 0);
  }
  {
    SCOPED_TRACE(
        "walking in under a rope lifts the figure into its bottom cell, and it drops back");
    PlayScenario play({"          +", "          +", "", kFloor}, 8, 10, 10, "idle 6\n");
    const Turn turn = play.turn();
    EXPECT_FALSE(turn.outcome);
    EXPECT_EQ(turn.keylessPasses, 1);
    EXPECT_EQ(play.s().figure.row, 10);
    EXPECT_EQ(play.s().fallCount, 1);
  }
}

struct RopeCase {
  int length;
  bool girderOnTop;
  int finalRow;
};

// A rope hangs in column 11 with its bottom cell in row 8. A straight jump from the floor at
// (11, 10) tops out in that cell, and the ride goes on one row a pass without a key.
TEST(SettleTest, RopeRidesOverSeveralRows) {
  const std::vector<RopeCase> cases = {
      {1, false, 7}, {2, false, 6}, {4, false, 4}, {1, true, 6}, {2, true, 5}, {4, true, 3},
  };
  for (const RopeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) +
                 (c.girderOnTop ? " rope cells under a girder" : " rope cells hanging free"));
    std::vector<std::string> rows(11, "");  // rows 1..11
    for (int r = 8; r > 8 - c.length; --r) rows[r - 1] = "          +";
    if (c.girderOnTop) rows[8 - c.length - 1] = "          =";
    rows[10] = kFloor;
    PlayScenario play(rows, 1, 11, 10, "idle 8\n");
    const auto mark = play.soundMark();

    const Turn ride = play.turn();
    EXPECT_FALSE(ride.outcome);
    EXPECT_EQ(play.s().figure.col, 11);
    EXPECT_EQ(play.s().figure.row, c.finalRow);
    EXPECT_EQ(play.s().figure.py, 8 * c.finalRow);
    EXPECT_EQ(play.s().jumpState, 0);
    // One pass for each rope cell ridden, and one that ends the ride (or steps onto the girder).
    EXPECT_EQ(ride.keylessPasses, c.length + 1);
    // The jump is silent; riding and the girder step click.
    EXPECT_EQ(play.clicksSince(mark), 8 * (c.length + (c.girderOnTop ? 1 : 0)));
    EXPECT_TRUE(play.figureDrawnAt(88, play.s().figure.py));
  }
}

}  // namespace
}  // namespace hoplark
