// The status line on text row 25 and the bonus countdown.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/score/status_line.h"
#include "machine/machine_port.h"
#include "support/screen_cells.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::cellColours;
using testing::TestGame;
using testing::textRow;

// A fresh game for each case, with the screen open and the three values set before anything is
// drawn. The reference s points into t, so t has to stay declared ahead of it.
struct Status {
  TestGame t;
  GameState& s = t.s();
  Status(float lives, float itemsTaken, float bonus) {
    t.machine.openScreen();
    s.lives = lives;
    s.level.itemsTaken = itemsTaken;
    s.bonus = bonus;
  }
  int beeps() {
    int n = 0;
    // The comparison adds 1 for an entry at 440 Hz and 0 for another tone.
    for (const auto& scheduled : t.machine.speaker().history()) n += scheduled.entry.hz == 440;
    return n;
  }
};

TEST(StatusLine, RowLayout) {
  struct Case {
    const char* name;
    float lives, itemsTaken, bonus;
    std::string row;  // 40 columns
    int cursorColumn;
  };
  // Points are the items taken times 100, so 18 items show 1800. The cursor ends five columns past
  // the last digit of the bonus: 1000 ends in column 34, giving 39, and 0 ends in column 31,
  // giving 36.
  const Case cases[] = {
      {"level start", 6, 0, 1000, "Lives: 6  Points: 0    Bonus: 1000      ", 39},
      {"every item of level 4", 6, 18, 1000, "Lives: 6  Points: 1800 Bonus: 1000      ", 39},
      {"last life, no bonus left", 1, 3, 0, "Lives: 1  Points: 300  Bonus: 0         ", 36},
      {"lives below 0", -1, 0, 500, "Lives:-1  Points: 0    Bonus: 500       ", 38},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status status(c.lives, c.itemsTaken, c.bonus);
    Screen& screen = status.t.machine.screen();
    showStatus(status.t.game);
    EXPECT_EQ(textRow(screen, 25), c.row);
    EXPECT_EQ(screen.cursorRow(), 25);
    EXPECT_EQ(screen.cursorColumn(), c.cursorColumn);
    EXPECT_EQ(screen.textColour(), 14);
    for (int column = 1; column <= 40; ++column) {
      const char ch = c.row[column - 1];
      if (ch == ' ') continue;
      // Letters and colons are expected in colour 2, digits and the minus sign in 14. The range
      // from A to z also spans a few signs between the two alphabets, but none of them occurs in
      // the rows above.
      const bool label = (ch >= 'A' && ch <= 'z') || ch == ':';
      EXPECT_EQ(cellColours(screen, 25, column), std::set<int>{label ? 2 : 14})
          << "column " << column;
    }
    // The other rows must stay blank, which also shows that writing on the bottom row did not
    // scroll the screen.
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(textRow(screen, row), std::string(40, ' '));
  }
}

TEST(StatusLine, BonusTickTakesAHundredWithABeepUntilNoneIsLeft) {
  struct Case {
    const char* name;
    float bonus, bonusAfter;
    int beeps;
    std::string row;
  };
  const Case cases[] = {
      {"1000 to 900 leaves no digit over", 1000, 900, 1,
       "Lives: 6  Points: 200  Bonus: 900       "},
      {"100 to 0", 100, 0, 1, "Lives: 6  Points: 200  Bonus: 0         "},
      {"at 0: silent, row unchanged", 0, 0, 0, "Lives: 6  Points: 200  Bonus: 0         "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status status(6, 2, c.bonus);
    Screen& screen = status.t.machine.screen();
    showStatus(status.t.game);
    // Taken after showStatus(), so that a difference can come only from the tick. It tells more
    // than the row's text, which would look the same if an unchanged line were drawn again.
    const std::uint64_t version = screen.version();
    bonusTick(status.t.game);
    EXPECT_EQ(status.s.bonus, c.bonusAfter);
    EXPECT_EQ(status.beeps(), c.beeps);
    EXPECT_EQ(textRow(screen, 25), c.row);
    if (c.beeps == 0) {
      EXPECT_EQ(screen.version(), version) << "nothing is redrawn";
    }
  }
}

TEST(StatusLine, TheCountdownRunsEveryTenSecondsAndFallsSilentAtZero) {
  Status status(6, 0, 1000);
  MachinePort& m = status.t.machine;
  Game& g = status.t.game;
  std::vector<float> bonusAt;
  m.definePeriodicEvent(10, [&g] { bonusTick(g); });
  m.enablePeriodicEvent();
  for (int second = 1; second <= 120; ++second) {
    // Nothing else in the loop lets machine time pass, so the periodic event has to run within
    // this call.
    m.emptyLoop(50000);  // one second of delay counts
    // The value after second n lands at index n - 1, so index 9 holds the bonus at 10 s.
    bonusAt.push_back(status.s.bonus);
  }
  EXPECT_EQ(bonusAt[8], 1000);  // 9 s
  EXPECT_EQ(bonusAt[9], 900);   // 10 s
  EXPECT_EQ(bonusAt[98], 100);  // 99 s
  EXPECT_EQ(bonusAt[99], 0);    // 100 s
  EXPECT_EQ(bonusAt[119], 0);
  // Ten ticks bring 1000 down to 0. The run goes on for 20 seconds more, so a beep at 110 s would
  // make an eleventh.
  EXPECT_EQ(status.beeps(), 10);
  EXPECT_EQ(textRow(m.screen(), 25), "Lives: 6  Points: 0    Bonus: 0         ");
}

}  // namespace
}  // namespace hoplark
