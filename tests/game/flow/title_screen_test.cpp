// The title mosaic.

#include <gtest/gtest.h>

#include "game/flow/level_data.h"
#include "game/flow/title_screen.h"
#include "support/golden.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::matchesGolden;
using testing::TestGame;

// Lower-case 'w' and 'b' must give 0 although 'W' and 'B' have colours; so must a space, an
// unlisted letter and the null character.
TEST(TitleColour, UpperCaseLettersOnly) {
  const struct {
    char letter;
    int colour;
  } cases[] = {
      {'W', 15}, {'R', 4}, {'M', 5}, {'C', 3}, {'Y', 14}, {'G', 2},  {'B', 1},
      {' ', 0},  {'w', 0}, {'b', 0}, {'X', 0}, {'=', 0},  {'\0', 0},
  };
  for (const auto& c : cases) EXPECT_EQ(titleColour(c.letter), c.colour) << c.letter;
}

struct TitleFixture : ::testing::Test {
  TestGame t{"idle a\n"};
  // Runs the whole title screen before each test, so the tests only inspect what it left behind. A
  // failed ASSERT in here makes gtest skip the test body.
  void SetUp() override {
    t.machine.openScreen();
    t.machine.fillBox(0, 0, 319, 199, 9);  // whatever stood there: every box is painted over
    ASSERT_EQ(t.runPart([](Game& g) { titleScreen(g); }), -1);
  }
};

TEST_F(TitleFixture, EveryBoxIsPaintedInItsLetterColour) {
  const struct {
    const char* name;
    int row, column, colour;
  } boxes[] = {
      {"top-left, black", 1, 1, 0},
      {"first cyan letter", 1, 9, 3},
      {"top-right, black", 1, 40, 0},
      {"the white hand", 7, 13, 15},
      {"red", 9, 9, 4},
      {"magenta", 12, 11, 5},
      {"yellow", 16, 11, 14},
      {"blue ladder", 6, 25, 1},
      {"green girder", 20, 5, 2},
      {"gap in the girder", 21, 7, 0},
      {"bottom-left, black", 25, 1, 0},
      {"bottom-right, black", 25, 40, 0},
  };
  const Screen& screen = t.machine.screen();
  for (const auto& b : boxes) {
    SCOPED_TRACE(b.name);
    // Rows and columns count from 1 and a box is 8 pixels square: row 7, column 13 covers x 96 to
    // 103 and y 48 to 55.
    const int x = 8 * (b.column - 1), y = 8 * (b.row - 1);
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) ASSERT_EQ(screen.pixel(x + dx, y + dy), b.colour);
    }
  }
  // The table above only samples boxes; this covers the rest, since 9 is none of the expected
  // letter colours.
  for (std::uint8_t p : screen.pixels()) ASSERT_NE(p, 9);
}

TEST_F(TitleFixture, TakesTheTitleRowsAndWaitsForAKey) {
  // The title uses up 25 rows of the level data, so that readLevel below finds level 1 right after
  // them.
  EXPECT_EQ(t.s().level.dataCursor, 25);
  EXPECT_EQ(t.s().level.rowText, std::string(40, ' '));
  EXPECT_EQ(t.machine.pollKey(), "");  // the key that ended the wait is gone
  EXPECT_EQ(readLevel(t.game), Step::LivesCheck);
  EXPECT_EQ(t.s().level.startCol, 20);  // level 1 follows
}

TEST_F(TitleFixture, MatchesGolden) {
  EXPECT_TRUE(matchesGolden(t.machine.screen(), "title"));
}

}  // namespace
}  // namespace hoplark
