// drawLevel: the tile shapes at exact pixels, their overlaps, and the item count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/level_data.h"
#include "game/play/draw_level.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::loadRows;
using testing::TestGame;

int artColour(char c) {
  switch (c) {
    case 'b':
      return 1;
    case 'g':
      return 2;
    default:
      return 0;
  }
}

// Compares the screen with `art` (top-left at x, y; '.' black, 'b' blue, 'g' green) and expects
// every pixel outside the art to be black.
void expectPicture(const Screen& screen, int x, int y, const std::vector<std::string>& art) {
  for (int py = 0; py < Screen::kHeight; ++py) {
    for (int px = 0; px < Screen::kWidth; ++px) {
      const int ay = py - y, ax = px - x;
      const bool inside = ay >= 0 && ay < static_cast<int>(art.size()) && ax >= 0 &&
                          ax < static_cast<int>(art[ay].size());
      const int expected = inside ? artColour(art[ay][ax]) : 0;
      ASSERT_EQ(screen.pixel(px, py), expected) << "pixel " << px << "," << py;
    }
  }
}

struct ShapeCase {
  const char* name;
  std::vector<std::string> rows;  // playfield rows from row 2, column 1 on
  int artX, artY;
  std::vector<std::string> art;
};

TEST(DrawLevel, TileShapesAndTheirOverlaps) {
  const ShapeCase cases[] = {
      {"ladder between girders, a ladder below it",
       {" =#=", "  #"},
       8,
       8,
       {
           // x 8 ...... 16 ...... 24 ...... 32
           "ggggbbggg.......ggggggggg",  // y 8: rails; the ladder's rails over them
           "..g.bbg...........gbb.g..",  //
           "..g.bbg...........gbb.g..",  //
           "..g.bbg...........gbb.g..",  //
           "ggggbbbbbbbbbbbbggggggggg",  // y 12: the rung, then the right girder's rail
           "....bbbbbbbbbbbbbbbbb....",  // y 13: the rung's lower row
           "....bb.............bb....",  //
           "....bb.............bb....",  //
           "....bb.............bb....",  // y 16: the ladder's foot joins the one below
           "....bb.............bb....",  //
           "....bb.............bb....",  //
           "....bb.............bb....",  //
           "....bbbbbbbbbbbbbbbbb....",  // y 20: the lower rung
           "....bbbbbbbbbbbbbbbbb....",  //
           "....bb.............bb....",  //
           "....bb.............bb....",  //
           "....bb.............bb....",  // y 24: one pixel into the cell below
       }},
      {"a girder run broken by a space",
       {" == ="},
       8,
       8,
       {
           // x 8 ...... 16 ...... 24 ...... 32 ...... 40
           "ggggggggggggggggg.......ggggggggg",
           "..g...g...g...g...........g...g..",
           "..g...g...g...g...........g...g..",
           "..g...g...g...g...........g...g..",
           "ggggggggggggggggg.......ggggggggg",
       }},
      {"a rope of two cells",
       {" +", " +"},
       8,
       8,
       {
           "..gg....",
           "..gg....",
           "....gg..",
           "....gg..",
           "..gg....",
           "..gg....",
           "....gg..",
           "....gg..",
           "..gg....",
           "..gg....",
           "....gg..",
           "....gg..",
           "..gg....",
           "..gg....",
           "....gg..",
           "....gg..",
       }},
      {"other characters draw nothing", {" xO-*%0"}, 0, 0, {}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.machine.openScreen();
    t.machine.fillBox(0, 0, 319, 199, 9);  // the previous picture, which the draw must clear
    loadRows(t.s().level.playfield, c.rows, 2);
    t.s().level.itemsTotal = 5;
    drawLevel(t.game);
    expectPicture(t.machine.screen(), c.artX, c.artY, c.art);
    EXPECT_EQ(t.s().level.itemsTotal, 0);
  }
}

TEST(DrawLevel, AnItemIsABrownRingInsideItsCell) {
  TestGame t;
  t.machine.openScreen();
  loadRows(t.s().level.playfield, {"  o"}, 3);  // cell (3, 3): origin (16, 16)
  drawLevel(t.game);
  const Screen& screen = t.machine.screen();
  EXPECT_EQ(t.s().level.itemsTotal, 1);
  EXPECT_EQ(screen.pixel(20, 20), 0);  // the centre stays open
  EXPECT_EQ(screen.pixel(18, 20), 6);  // radius 2 to the left and right
  EXPECT_EQ(screen.pixel(22, 20), 6);
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      const bool ring = x >= 18 && x <= 22 && y >= 18 && y <= 22;
      const int p = screen.pixel(x, y);
      ASSERT_TRUE(p == 0 || (ring && p == 6)) << x << "," << y;
    }
  }
}

TEST(DrawLevel, CountsTheItemsOfEachLevelAndLeavesTheStatusRowBlank) {
  TestGame t;
  t.machine.openScreen();
  for (int i = 0; i < 25; ++i) readLevelText(t.game);
  const float items[] = {16, 11, 14, 18};
  for (int level = 1; level <= 4; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_EQ(readLevel(t.game), Step::LivesCheck);
    t.machine.printText("leftover");
    drawLevel(t.game);
    EXPECT_EQ(t.s().level.itemsTotal, items[level - 1]);
    EXPECT_EQ(t.machine.screen().cursorRow(), 1);  // the clear sends the cursor home
    EXPECT_EQ(t.machine.screen().cursorColumn(), 1);
    for (int y = 192; y < 200; ++y) {
      for (int x = 0; x < Screen::kWidth; ++x) ASSERT_EQ(t.machine.screen().pixel(x, y), 0);
    }
  }
}

TEST(DrawLevel, TakenItemsAreNeitherDrawnNorCounted) {
  TestGame t;
  t.machine.openScreen();
  for (int i = 0; i < 25; ++i) readLevelText(t.game);
  readLevel(t.game);
  drawLevel(t.game);
  // Level 1, row 4: items at columns 2, 14, 26 and 39.
  ASSERT_EQ(t.s().level.playfield.at(14, 4), kItem);
  EXPECT_EQ(t.machine.screen().pixel(8 * 13 + 2, 8 * 3 + 4), 6);
  t.s().level.playfield.set(14, 4, kOpen);
  t.s().level.playfield.set(26, 4, kOpen);
  drawLevel(t.game);
  EXPECT_EQ(t.s().level.itemsTotal, 14);
  for (int y = 24; y < 32; ++y) {
    for (int x = 104; x < 112; ++x) ASSERT_EQ(t.machine.screen().pixel(x, y), 0) << x << "," << y;
  }
}

}  // namespace
}  // namespace hoplark
