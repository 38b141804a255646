// Jumps: the three kinds at the columns where the edge rules bite, what the top cell does to a
// jump, and a jump that would rise above the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/play_scenario.h"

namespace hoplark {
namespace {

using testing::kFloor;
using testing::PlayScenario;
using testing::Turn;

enum class Ending { Landed, FellBack, Fatal };

struct EdgeCase {
  std::string key;
  int col;
  int topCol;              // column at the top of the jump
  int finalCol, finalRow;  // where the figure comes to rest, or where its fatal fall ends
  Ending ending;
};

// The figure stands on row 10 of a floor of columns 2..39; column 1 is open down to the bottom.
TEST(JumpTest, EachKindAtTheEdgeColumns) {
  const std::vector<EdgeCase> cases = {
      {"8", 2, 2, 2, 10, Ending::FellBack},    {"8", 3, 3, 3, 10, Ending::Landed},
      {"8", 4, 4, 4, 10, Ending::Landed},      {"8", 5, 5, 5, 10, Ending::Landed},
      {"8", 35, 35, 35, 10, Ending::Landed},   {"8", 36, 36, 36, 10, Ending::Landed},
      {"8", 37, 37, 37, 10, Ending::Landed},   {"8", 38, 38, 38, 10, Ending::FellBack},
      {"8", 39, 39, 39, 10, Ending::FellBack}, {"9", 2, 4, 6, 10, Ending::Landed},
      {"9", 3, 5, 7, 10, Ending::Landed},      {"9", 4, 6, 8, 10, Ending::Landed},
      {"9", 5, 7, 9, 10, Ending::Landed},      {"9", 35, 37, 39, 10, Ending::Landed},
      {"9", 36, 38, 38, 10, Ending::FellBack}, {"9", 37, 39, 39, 10, Ending::FellBack},
      {"9", 38, 38, 38, 10, Ending::FellBack}, {"9", 39, 39, 39, 10, Ending::FellBack},
      {"7", 2, 2, 2, 10, Ending::FellBack},    {"7", 3, 1, 1, 10, Ending::Fatal},
      {"7", 4, 2, 2, 10, Ending::FellBack},    {"7", 5, 3, 1, 12, Ending::Fatal},
      {"7", 35, 33, 31, 10, Ending::Landed},   {"7", 36, 34, 32, 10, Ending::Landed},
      {"7", 37, 35, 33, 10, Ending::Landed},   {"7", 38, 36, 34, 10, Ending::Landed},
      {"7", 39, 37, 35, 10, Ending::Landed},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE("key " + c.key + " from column " + std::to_string(c.col));
    PlayScenario play({kFloor}, 11, c.col, 10, "idle " + c.key + "\n");
    const auto mark = play.soundMark();

    ASSERT_FALSE(play.pass());
    EXPECT_EQ(play.s().figure.col, c.topCol);
    EXPECT_EQ(play.s().figure.row, 8);
    EXPECT_EQ(play.s().jumpState, 1);
    EXPECT_EQ(play.s().figure.px, 8 * c.topCol);
    EXPECT_EQ(play.s().figure.py, 64);
    EXPECT_TRUE(play.s().stepClickOn);

    const Turn rest = play.turn();
    EXPECT_EQ(rest.keylessPasses, 1) << "a jump ends two passes after its rise";
    EXPECT_EQ(play.s().figure.col, c.finalCol);
    EXPECT_EQ(play.s().figure.row, c.finalRow);
    switch (c.ending) {
      case Ending::Landed:
        EXPECT_FALSE(rest.outcome);
        EXPECT_EQ(play.s().fallCount, 0) << "came down by the descent, not by a fall";
        break;
      case Ending::FellBack:
        EXPECT_FALSE(rest.outcome);
        EXPECT_EQ(play.s().fallCount, 2);
        break;
      case Ending::Fatal:
        EXPECT_EQ(rest.outcome, PlayOutcome::LifeLost);
        EXPECT_EQ(play.s().lives, 5);
        break;
    }
    EXPECT_EQ(play.clicksSince(mark), 0) << "jumps and falls are silent";
    EXPECT_EQ(play.s().figure.px, 8 * play.s().figure.col);
    EXPECT_EQ(play.s().figure.py, 8 * play.s().figure.row);
  }
}

struct TopCase {
  std::string name;
  std::string key;
  std::string topColumn;  // the tiles of rows 6, 7 and 8 in the column where the jump tops out
  int finalCol, finalRow;
  int keylessPasses;
  bool fatal = false;
};

// Jumps from (10, 10), whose top cell is row 8: "8" tops out in column 10, "9" in 12, "7" in 8.
TEST(JumpTest, TheTopCellDecidesHowTheJumpEnds) {
  const std::vector<TopCase> cases = {
      {"straight onto a ladder", "8", "  #", 10, 8, 1},
      {"right onto a ladder", "9", "  #", 12, 8, 1},
      {"left onto a ladder", "7", "  #", 8, 8, 1},
      {"straight into a girder", "8", "  =", 10, 7, 1},
      {"right into a girder", "9", "  =", 12, 7, 1},
      {"left into a girder", "7", "  =", 8, 7, 1},
      {"straight into a rope's bottom cell", "8", " ++", 10, 6, 3},
      {"right into a rope's bottom cell", "9", "  +", 12, 7, 2},
      // The ride lifts the figure into the rope's bottom cell, and open space below it comes
      // before the rope: it falls from row 7 past its start row.
      {"straight under a rope", "8", "++ ", 10, 9, 2, true},
      {"left under a rope", "7", "++ ", 8, 9, 2, true},
      {"straight to an item", "8", "  o", 10, 10, 2},
      {"right to an item", "9", "  o", 14, 10, 2},
      {"straight to an item above", "8", " o ", 10, 10, 2},
      {"left to an item above", "7", " o ", 6, 10, 2},
  };
  for (const TopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int topCol = c.key == "9" ? 12 : c.key == "7" ? 8 : 10;
    std::vector<std::string> rows(6, std::string(40, ' '));  // rows 6..11
    for (int i = 0; i < 3; ++i) rows[i][topCol - 1] = c.topColumn[i];
    rows[5] = kFloor;
    PlayScenario play(rows, 6, 10, 10, "idle " + c.key + "\n");

    const Turn jump = play.turn();
    EXPECT_EQ(jump.keylessPasses, c.keylessPasses);
    EXPECT_EQ(play.s().figure.col, c.finalCol);
    EXPECT_EQ(play.s().figure.row, c.finalRow);
    EXPECT_EQ(play.s().figure.py, 8 * c.finalRow);
    if (c.fatal) {
      EXPECT_EQ(jump.outcome, PlayOutcome::LifeLost);
      EXPECT_EQ(play.s().lives, 5);
      continue;
    }
    EXPECT_FALSE(jump.outcome);
    EXPECT_EQ(play.s().jumpState, 0);
    EXPECT_TRUE(play.figureDrawnAt(play.s().figure.px, play.s().figure.py));
    for (int i = 0; i < 3; ++i) {
      const char expected = c.topColumn[i] == 'o' ? ' ' : c.topColumn[i];
      EXPECT_EQ(play.s().level.playfield.at(topCol, 6 + i), expected) << "row " << 6 + i;
    }
    const bool item = c.topColumn.find('o') != std::string::npos;
    EXPECT_EQ(play.s().level.itemsTaken, item ? 1 : 0);
  }
}

struct RiseSparkCase {
  int sparkRow;
  bool hitDuringRise;
};

// The spark's hit test reads the cell fields at each frame: during a straight jump from (10, 10)
// they name row 10 for the first four frames and row 9 for the last four; row 8 only afterwards.
TEST(JumpTest, TheRowChangesHalfwayUpTheRise) {
  const std::vector<RiseSparkCase> cases = {{10, true}, {9, true}, {8, false}};
  for (const RiseSparkCase& c : cases) {
    SCOPED_TRACE("spark in row " + std::to_string(c.sparkRow));
    PlayScenario play({kFloor}, 11, 10, 10, "idle 8\n");
    play.aimSpark(74, static_cast<float>(8 * c.sparkRow - 6), 0, 0);
    const auto outcome = play.pass();
    EXPECT_EQ(play.s().figure.row, 8);
    EXPECT_EQ(play.s().lives, c.hitDuringRise ? 5 : 6);
    EXPECT_EQ(outcome.has_value(), c.hitDuringRise);
  }
}

// The last item, taken at the top: the descent is drawn first, then the level is done.
TEST(JumpTest, LastItemAtTheTopEndsTheLevelAfterTheDescent) {
  std::vector<std::string> rows(5, std::string(40, ' '));
  rows[1][9] = 'o';  // (10, 8)
  rows[4] = kFloor;
  PlayScenario play(rows, 7, 10, 10, "idle 8\n", false);
  ASSERT_EQ(play.s().level.itemsTotal, 1);

  ASSERT_FALSE(play.pass());
  EXPECT_EQ(play.pass(), PlayOutcome::LevelDone);
  EXPECT_EQ(play.s().level.itemsTaken, 1);
  EXPECT_EQ(play.s().figure.row, 10);
  EXPECT_EQ(play.s().figure.py, 80);
}

struct TopEdgeCase {
  std::string key;
  int finalCol, finalRow;
};

// Level 1's corner: the figure stands on the item at (2, 4), in row 3. A jump from there rises
// to row 1, where the figure's box would start 8 pixels above the screen.
TEST(JumpTest, AJumpFromRow3IsCutAtTheTopEdge) {
  //                                           1234567890
  const std::vector<std::string> corner = {" o           o           o            o ",
                                           " ==#===   ====  o     o  ====   ====#== "};
  const std::vector<TopEdgeCase> cases = {{"8", 2, 3}, {"9", 6, 4}};
  for (const TopEdgeCase& c : cases) {
    SCOPED_TRACE("key " + c.key);
    PlayScenario play(corner, 4, 2, 3, "idle " + c.key + "\n");

    ASSERT_FALSE(play.pass());
    EXPECT_EQ(play.s().figure.row, 1);
    EXPECT_EQ(play.s().figure.py, 8);
    // Drawn cut at the top edge: the head is above the screen, the feet on pixel rows 6 and 7.
    const int x0 = static_cast<int>(play.s().figure.px) - 8;
    EXPECT_EQ(play.pixel(x0 + 4, 6), 15);
    EXPECT_EQ(play.pixel(x0 + 4, 7), 15);
    EXPECT_EQ(play.s().figure.savedY, 0);

    const Turn rest = play.turn();
    EXPECT_FALSE(rest.outcome);
    EXPECT_EQ(play.ended, -1);
    EXPECT_EQ(play.t.fatalMessage, "");
    EXPECT_EQ(play.s().figure.col, c.finalCol);
    EXPECT_EQ(play.s().figure.row, c.finalRow);
    EXPECT_EQ(play.s().figure.py, 8 * c.finalRow);
    EXPECT_TRUE(play.figureDrawnAt(play.s().figure.px, play.s().figure.py));
  }
}

}  // namespace
}  // namespace hoplark
