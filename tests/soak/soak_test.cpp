// A short soak: a few whole games of the seeded random player, from the title to an ending,
// with the game's state checked at every moment the Machine hands to the host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/soak_game.h"
#include "support/soak_tally.h"
#include "support/soak_watch.h"

namespace hoplark {
namespace {

using testing::Ending;
using testing::SoakOptions;
using testing::SoakProfile;

struct SoakCase {
  const char* name;
  SoakProfile profile;
  std::uint32_t seed;
};

// A wanderer never presses "N" nor an Esc that gets through: only a game over ends its game.
// A router's game on the route's own seed and time (seed 5 gives one) clears level 1 of every
// item; on another seed the spark may cut the route short.
const SoakCase kGames[] = {
    {"Wanderer", SoakProfile::Wanderer, 3},      {"Skipper", SoakProfile::Skipper, 5},
    {"Quitter", SoakProfile::Quitter, 4},        {"Router", SoakProfile::Router, 5},
    {"RouterElsewhere", SoakProfile::Router, 2},
};

TEST(SoakTest, WholeGamesKeepTheRulesAndEndInEachOfTheThreeWays) {
  testing::ScratchFolder folder;
  testing::SoakTally tally;
  for (const SoakCase& c : kGames) {
    SCOPED_TRACE(c.name);
    SoakOptions options;
    options.profile = c.profile;
    const testing::SoakGameResult game = testing::playSoakGame(c.seed, folder.path(), options);
    tally.add(game);
    EXPECT_TRUE(game.findings.empty()) << tally.summary();
    ASSERT_TRUE(game.ending.has_value());
    EXPECT_FALSE(game.leftAtLimit);
    EXPECT_GT(game.playKeys, 10);
    if (c.profile == SoakProfile::Wanderer) {
      EXPECT_EQ(*game.ending, Ending::GameOver);
    }
    if (game.exactRoute) {
      EXPECT_GE(game.levelsCleared, 1);
    }
  }
  for (Ending ending : {Ending::Won, Ending::GameOver, Ending::Quit}) {
    EXPECT_GT(tally.count(ending), 0) << endingName(ending) << "\n" << tally.summary();
  }
  EXPECT_GT(tally.levelsSkipped, 0) << tally.summary();
}

// The checks themselves: each broken rule is named, and a sound state passes.
struct FaultCase {
  const char* name;
  void (*spoil)(GameState&);
  bool atRest;
  const char* fault;  // nullptr: no fault
};

GameState soundState() {
  GameState s;
  s.figure.col = 20, s.figure.row = 17, s.figure.px = 160, s.figure.py = 136;
  s.lives = 6, s.bonus = 700, s.level.itemsTotal = 16, s.level.itemsTaken = 3;
  return s;
}

const FaultCase kFaults[] = {
    {"Sound", [](GameState&) {}, true, nullptr},
    {"SevenLives", [](GameState& s) { s.lives = 7; }, false, "lives above 6"},
    {"BonusOffTheHundreds", [](GameState& s) { s.bonus = 650; }, false,
     "bonus not a hundred from 0 to 1000"},
    {"BonusAboveAThousand", [](GameState& s) { s.bonus = 1100; }, false,
     "bonus not a hundred from 0 to 1000"},
    {"MoreItemsTakenThanCounted", [](GameState& s) { s.level.itemsTaken = 17; }, false,
     "items taken outside 0 to the items counted"},
    {"ColumnZero", [](GameState& s) { s.figure.col = 0; }, false, "figure's cell outside the grid"},
    {"RowAboveTheGrid", [](GameState& s) { s.figure.row = 0, s.figure.py = 16; }, false,
     "figure's cell outside the grid"},
    {"RestingOffItsCell", [](GameState& s) { s.figure.px = 163; }, true,
     "figure at rest off its cell"},
    {"MovingBetweenCells", [](GameState& s) { s.figure.px = 163; }, false, nullptr},
    {"BoxPastTheRightEdge", [](GameState& s) { s.figure.col = 40, s.figure.px = 320; }, true,
     "figure's box off the screen"},
    {"RestingAtTheTopRow", [](GameState& s) { s.figure.row = 1, s.figure.py = 8; }, true,
     "figure's box off the screen"},
    {"JumpCutAtTheTopEdge", [](GameState& s) { s.figure.row = 1, s.figure.py = 8; }, false,
     nullptr},
};

TEST(SoakTest, StateChecksNameEachBrokenRule) {
  for (const FaultCase& c : kFaults) {
    SCOPED_TRACE(c.name);
    GameState s = soundState();
    c.spoil(s);
    const std::vector<std::string> faults = testing::stateFaults(s, true, c.atRest);
    if (!c.fault) {
      EXPECT_TRUE(faults.empty()) << faults.front();
    } else {
      EXPECT_EQ(faults, std::vector<std::string>{c.fault});
    }
  }
}

}  // namespace
}  // namespace hoplark
