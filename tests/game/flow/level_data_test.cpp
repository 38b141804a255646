// The level stream: its layout and content, and readLevel.

#include <gtest/gtest.h>

#include <string>

#include "game/flow/level_data.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::TestGame;

// Level and row both count from 1. A level's 25 tile rows are followed by its start column and
// start row, which are reached here as rows 26 and 27.
int levelRowIndex(int level, int row) {
  return kTitleItems + (level - 1) * kLevelItems + (row - 1);
}

// Counts over the stream itself, not over a playfield, so the result does not depend on what a
// game has read or changed.
int countTile(int level, char tile) {
  int count = 0;
  for (int row = 1; row <= 25; ++row) {
    for (char c : levelData()[levelRowIndex(level, row)].text) count += c == tile ? 1 : 0;
  }
  return count;
}

TEST(LevelData, TitleAndLevelRowsAreFortyCharactersOfTheirAlphabet) {
  const auto& data = levelData();
  for (int i = 0; i < kTitleItems; ++i) {
    SCOPED_TRACE("title row " + std::to_string(i + 1));
    ASSERT_FALSE(data[i].isNumber);
    EXPECT_EQ(data[i].text.size(), 40u);
    // npos means that no character outside the listed set was found.
    EXPECT_EQ(data[i].text.find_first_not_of(" WRMCYGB"), std::string_view::npos);
  }
  for (int level = 1; level <= kLevelCount; ++level) {
    for (int row = 1; row <= 25; ++row) {
      SCOPED_TRACE("level " + std::to_string(level) + " row " + std::to_string(row));
      const LevelItem& item = data[levelRowIndex(level, row)];
      ASSERT_FALSE(item.isNumber);
      EXPECT_EQ(item.text.size(), 40u);
      EXPECT_EQ(item.text.find_first_not_of(" =#+o"), std::string_view::npos);
    }
    // The status line is printed on row 25: it must never cover a tile.
    EXPECT_EQ(data[levelRowIndex(level, 25)].text, std::string(40, ' '));
  }
  // The marker has to be the very last item: readLevel finds it where a fifth level would begin.
  EXPECT_FALSE(data.back().isNumber);
  EXPECT_EQ(data.back().text, "STOP");
}

// What a level must contain, written out by hand so that an accidental edit of the stream fails.
// items, girders, ladders and ropes are the counts of 'o', '=', '#' and '+'; startTile is the tile
// in the start cell itself.
struct LevelFacts {
  int level;
  float startCol, startRow;
  int items, girders, ladders, ropes;
  char startTile;
  char belowStart;  // '\0': not a rule of the level
};

// Levels 1 and 2 start in an open cell above a girder. Levels 3 and 4 start on a ladder, so the
// tile below is not checked there.
const LevelFacts kLevels[] = {
    {1, 20, 17, 16, 154, 48, 4, ' ', '='},
    {2, 37, 22, 11, 170, 55, 0, ' ', '='},
    {3, 21, 13, 14, 146, 37, 20, '#', '\0'},
    {4, 20, 12, 18, 196, 25, 15, '#', '\0'},
};

TEST(LevelData, EachLevelHasItsTilesAndStartCell) {
  const auto& data = levelData();
  for (const LevelFacts& f : kLevels) {
    SCOPED_TRACE("level " + std::to_string(f.level));
    EXPECT_EQ(countTile(f.level, 'o'), f.items);
    EXPECT_EQ(countTile(f.level, '='), f.girders);
    EXPECT_EQ(countTile(f.level, '#'), f.ladders);
    EXPECT_EQ(countTile(f.level, '+'), f.ropes);
    const LevelItem& col = data[levelRowIndex(f.level, 26)];
    const LevelItem& row = data[levelRowIndex(f.level, 27)];
    ASSERT_TRUE(col.isNumber && row.isNumber);
    EXPECT_EQ(col.number, f.startCol);
    EXPECT_EQ(row.number, f.startRow);
    // Text is indexed from 0 and columns from 1, so start column 20 is character 19. The row needs
    // no such step, because levelRowIndex takes it counted from 1.
    const auto c = static_cast<std::size_t>(f.startCol) - 1;
    const int r = static_cast<int>(f.startRow);
    EXPECT_EQ(data[levelRowIndex(f.level, r)].text[c], f.startTile);
    if (f.belowStart != '\0') {
      EXPECT_EQ(data[levelRowIndex(f.level, r + 1)].text[c], f.belowStart);
    }
  }
}

// s refers into t, so t has to be declared, and with it constructed, first.
struct ReadFixture : ::testing::Test {
  TestGame t;
  GameState& s = t.s();
  // The title rows come first in the stream and share its cursor with the levels. Without reading
  // past them, readLevel would take title rows for tiles.
  void skipTitle() {
    for (int i = 0; i < kTitleItems; ++i) readLevelText(t.game);
  }
};

TEST_F(ReadFixture, FourLevelsThenTheEndMarker) {
  skipTitle();
  for (const LevelFacts& f : kLevels) {
    SCOPED_TRACE("level " + std::to_string(f.level));
    // A value other than 1000 shows that readLevel itself sets the bonus. The cursor is not moved
    // between the rounds, so each call must also stop exactly where the next level begins.
    s.bonus = 300;
    s.level.playfield.set(7, 7, 'x');  // a leftover of an earlier level must not survive
    ASSERT_EQ(readLevel(t.game), Step::LivesCheck);
    EXPECT_EQ(s.level.startCol, f.startCol);
    EXPECT_EQ(s.level.startRow, f.startRow);
    EXPECT_EQ(s.bonus, 1000);
    EXPECT_EQ(s.level.rowText, std::string(40, ' '));  // the level's row 25
    for (int r = 1; r <= 25; ++r) {
      const std::string_view text = levelData()[levelRowIndex(f.level, r)].text;
      for (int c = 1; c <= 40; ++c)
        ASSERT_EQ(s.level.playfield.at(c, r), text[c - 1]) << c << "," << r;
    }
    // Row 0 and column 0 are never written: they match neither a tile nor a space.
    EXPECT_EQ(s.level.playfield.at(0, 5), kEmptyCell);
    EXPECT_EQ(s.level.playfield.at(5, 0), kEmptyCell);
  }
  // The end marker must change nothing but the cursor and the row text: the bonus stays at 300,
  // and the start cell 20,12 and the tiles are still those of level 4.
  const Playfield before = s.level.playfield;
  s.bonus = 300;
  EXPECT_EQ(readLevel(t.game), Step::GameWon);
  EXPECT_EQ(s.bonus, 300);
  EXPECT_EQ(s.level.startCol, 20);
  EXPECT_EQ(s.level.startRow, 12);
  for (int r = 0; r < Playfield::kRows; ++r) {
    for (int c = 0; c < Playfield::kColumns; ++c)
      ASSERT_EQ(s.level.playfield.at(c, r), before.at(c, r));
  }
  EXPECT_EQ(s.level.dataCursor, kLevelDataItems);
}

TEST_F(ReadFixture, LevelOneHasItsStartOnAGirder) {
  skipTitle();
  readLevel(t.game);
  // Cells are addressed column first, then row: the girder is on row 18, directly under the start
  // cell on row 17.
  EXPECT_EQ(s.level.playfield.at(20, 18), '=');
  EXPECT_EQ(s.level.playfield.at(20, 17), ' ');
}

TEST_F(ReadFixture, KeysTypedAheadAreDrainedWithFifteenPolls) {
  skipTitle();
  t.type("123456789abcdef");
  // The clock counts microseconds and a poll costs 500 of them, so the elapsed 7500 give the
  // number of polls. The clock is read before the test's own poll, which checks that no key is
  // left.
  const auto before = t.machine.now();
  readLevel(t.game);
  EXPECT_EQ(t.machine.now() - before, 15 * 500);
  EXPECT_EQ(t.machine.pollKey(), "");
}

TEST(LevelDataReads, OutOfOrderReadsStopTheGame) {
  const struct {
    const char* name;
    int cursor;
    bool asNumber;
    const char* message;
  } cases[] = {
      {"past the end marker", kLevelDataItems, false, "Out of DATA"},
      {"a number where a row stands", 0, true, "Syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    // Moving the cursor by hand reaches both errors without reading the stream: kLevelDataItems is
    // one past the marker, and item 0 is a title row, which is text.
    t.s().level.dataCursor = c.cursor;
    const bool asNumber = c.asNumber;
    auto read = [asNumber](Game& g) {
      if (asNumber) {
        readLevelNumber(g);
      } else {
        readLevelText(g);
      }
    };
    // A fatal error ends the program from inside the read. runPart turns that into an exit status,
    // and the message is kept in the game, which is why each case builds its own.
    EXPECT_EQ(t.runPart(read), kExitFatal);
    EXPECT_EQ(t.fatalMessage, c.message);
  }
}

}  // namespace
}  // namespace hoplark
