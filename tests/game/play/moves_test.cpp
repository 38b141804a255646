// Walking and climbing: which key moves the figure where, in eight clicking one-pixel steps, and
// the cell the spark sees while a move is drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/play_scenario.h"

namespace hoplark {
namespace {

using testing::kFloor;
using testing::PlayScenario;
using testing::Turn;

// A ladder in column 20 from row 6 down to row 10, standing on the floor of row 11.
const std::vector<std::string> kLadderField = {
    //        1111111111222
    // 234567890123456789012
    "",
    "                   #",
    "                   #",
    "                   #",
    "                   #",
    "                   #",
    kFloor,
};  // rows 5..11

struct MoveCase {
  std::string name;
  std::string key;
  int col, row;
  int finalCol, finalRow;
  int clicks;  // eight for a move, none for a jump
};

TEST(MovesTest, KeysAndTheirConditions) {
  const std::vector<MoveCase> cases = {
      {"right", "6", 10, 10, 11, 10, 8},
      {"right at column 39", "6", 39, 10, 39, 10, 0},
      {"left", "4", 10, 10, 9, 10, 8},
      {"left at column 2", "4", 2, 10, 2, 10, 0},
      {"up a ladder", "8", 20, 8, 20, 7, 8},
      {"up off a ladder jumps instead", "8", 10, 10, 10, 10, 0},
      {"up out of the ladder's top, then a straight jump", "8", 20, 6, 20, 5, 8},
      {"down into the ladder from above", "2", 20, 5, 20, 6, 8},
      {"down a ladder", "2", 20, 8, 20, 9, 8},
      {"down from the ladder's bottom onto a girder", "2", 20, 10, 20, 10, 0},
      {"down over a girder", "2", 10, 10, 10, 10, 0},
      {"jump left on a ladder", "7", 20, 8, 20, 8, 0},
      {"jump right on a ladder", "9", 20, 8, 20, 8, 0},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayScenario play(kLadderField, 5, c.col, c.row, "idle " + c.key + "\n");
    const auto mark = play.soundMark();
    const int oldX0 = static_cast<int>(play.s().figure.px) - 8;
    const int oldY0 = static_cast<int>(play.s().figure.py) - 16;

    const Turn turn = play.turn();
    EXPECT_FALSE(turn.outcome);
    EXPECT_EQ(play.s().figure.col, c.finalCol);
    EXPECT_EQ(play.s().figure.row, c.finalRow);
    EXPECT_EQ(play.s().figure.px, 8 * c.finalCol);
    EXPECT_EQ(play.s().figure.py, 8 * c.finalRow);
    EXPECT_EQ(play.clicksSince(mark), c.clicks);
    ASSERT_TRUE(play.figureDrawnAt(play.s().figure.px, play.s().figure.py));
    // Nothing of the figure is left where it stood before.
    const int newX0 = static_cast<int>(play.s().figure.px) - 8;
    const int newY0 = static_cast<int>(play.s().figure.py) - 16;
    for (int y = oldY0; y < oldY0 + 16; ++y) {
      for (int x = oldX0; x < oldX0 + 16; ++x) {
        if (x >= newX0 && x < newX0 + 16 && y >= newY0 && y < newY0 + 16) continue;
        const int colour = play.pixel(x, y);
        EXPECT_TRUE(colour != 15 && colour != 4 && colour != 5)
            << "figure pixel at " << x << "," << y;
      }
    }
  }
}

struct SparkCase {
  std::string name;
  float sparkX;
  bool hit;
};

// The cell fields change after the eighth step, so while the figure walks from (10, 10) to
// (11, 10) a spark standing in the old cell hits it and one in the new cell does not.
TEST(MovesTest, TheSparkSeesTheOldCellDuringAMove) {
  const std::vector<SparkCase> cases = {
      {"spark in the cell walked from", 74, true},
      {"spark in the cell walked into", 82, false},
  };
  for (const SparkCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayScenario play({kFloor}, 11, 10, 10, "idle 6\n");
    play.aimSpark(c.sparkX, 74, 0, 0);
    const auto outcome = play.pass();
    EXPECT_EQ(play.s().figure.col, 11) << "the move is drawn to its end";
    EXPECT_EQ(play.s().figure.px, 88);
    EXPECT_EQ(play.s().lives, c.hit ? 5 : 6);
    if (c.hit) {
      EXPECT_EQ(outcome, PlayOutcome::LifeLost);
    } else {
      EXPECT_FALSE(outcome);
    }
  }
}

}  // namespace
}  // namespace hoplark
