// Taking items: which cell, one a pass, the pixels erased; and completing a level: the score
// and the fanfare.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/effects/tune_catalogue.h"
#include "game/play/items.h"
#include "game/play/play_scenario.h"
#include "machine/music_macro.h"
#include "machine/random.h"

namespace hoplark {
namespace {

using testing::kFloor;
using testing::PlayScenario;
using testing::TestGame;

// Column `col` of a row written as text; open space past its end.
char tileAt(const std::string& row, int col) {
  return col <= static_cast<int>(row.size()) ? row[col - 1] : ' ';
}

struct PickupCase {
  std::string name;
  std::string above, here;  // rows 9 and 10; the figure walks from (9, 10) into (10, 10)
  int afterWalk;            // items taken by the pass of the walk
  int afterStay;            // ... and after a further pass that does not move
};

TEST(ItemsTest, WhichCellsGiveTheirItem) {
  //                            1234567890123
  const std::vector<PickupCase> cases = {
      {"own cell", "", "         o", 1, 1},
      {"cell above", "         o", "", 1, 1},
      {"both: the own cell first, the one above a pass later", "         o", "         o", 1, 2},
      {"the next column, inside the figure's box", "          o", "          o", 0, 0},
  };
  for (const PickupCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayScenario play({c.above, c.here, kFloor}, 9, 9, 10, "idle 6\nidle 2\n");
    const float total = play.s().level.itemsTotal;

    EXPECT_FALSE(play.pass());
    EXPECT_EQ(play.s().level.itemsTaken, c.afterWalk);
    if (tileAt(c.here, 10) == 'o') {
      EXPECT_EQ(play.s().level.playfield.at(10, 10), ' ');
      EXPECT_EQ(play.s().level.playfield.at(10, 9), tileAt(c.above, 10));
    }
    EXPECT_FALSE(play.pass());
    EXPECT_EQ(play.s().level.itemsTaken, c.afterStay);
    if (c.afterStay == 0) {
      EXPECT_EQ(play.s().level.playfield.at(11, 9), 'o');
      EXPECT_EQ(play.s().level.playfield.at(11, 10), 'o');
    } else {
      EXPECT_EQ(play.s().level.playfield.at(10, 9), ' ');
      EXPECT_EQ(play.s().level.playfield.at(10, 10), ' ');
    }
    EXPECT_EQ(play.s().level.itemsTotal, total);
    const std::string status = play.m().screen().textDump().substr(24 * 41);
    EXPECT_NE(status.find("Points: " + std::to_string(100 * c.afterStay) + " "), std::string::npos)
        << status;
  }
}

// The item at (10, 10) has a ladder to its right, whose left rail reaches into the item's
// column. Taking the item clears both cells of that column and one pixel column more; the
// Playfield keeps the ladder.
TEST(ItemsTest, TakingErasesTheFiguresColumnAndOnePixelMore) {
  //                              1234567890123
  PlayScenario play({"          #", "         o#", kFloor}, 9, 9, 10, "idle 6\nidle 4\nidle 4\n");
  ASSERT_EQ(play.pixel(81, 76), 1) << "the ladder's rung";
  ASSERT_EQ(play.pixel(76, 70), 1) << "the ladder's left rail in the item's column";

  EXPECT_FALSE(play.pass());
  ASSERT_EQ(play.s().level.itemsTaken, 1);
  EXPECT_FALSE(play.m().speaker().musicState().foreground) << "the item tune plays on";
  // The saved background under the figure is the cleaned picture: nothing in its own column.
  const SavedRect& saved = play.s().figure.background;
  ASSERT_EQ(saved.width, 16);
  ASSERT_EQ(saved.height, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x <= 8; ++x) EXPECT_EQ(saved.pixels[y * 16 + x], 0) << x << "," << y;
  }

  // Walk two cells away, so that the figure's box no longer covers the cells.
  EXPECT_FALSE(play.pass());
  EXPECT_FALSE(play.pass());
  ASSERT_EQ(play.s().figure.col, 8);
  for (int y = 64; y < 80; ++y) {
    for (int x = 72; x <= 80; ++x) EXPECT_EQ(play.pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(play.pixel(81, 76), 1) << "the rung beyond the erased column";
  EXPECT_EQ(play.s().level.playfield.at(11, 10), '#');
  EXPECT_EQ(play.s().level.playfield.at(11, 9), '#');
}

struct ScoreCase {
  float scoreBefore, itemsTaken, bonus;
  float scoreAfter;
};

TEST(ItemsTest, CompletingALevelAddsItemsAndBonus) {
  const std::vector<ScoreCase> cases = {
      {0, 12, 700, 712},
      {0, 16, 0, 16},
      {712, 0, 1000, 1712},
      {1712, 3, 300, 2015},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.scoreAfter);
    TestGame t;
    t.s().score = c.scoreBefore;
    t.s().level.itemsTaken = c.itemsTaken;
    t.s().bonus = c.bonus;
    EXPECT_EQ(t.runPart(completeLevel), -1);
    EXPECT_EQ(t.s().score, c.scoreAfter);
  }
}

// The fanfare is the one the chance draw picks; the first two hold the game until they have
// played, the third plays on in the background.
TEST(ItemsTest, CompletingALevelPlaysTheFanfareTheDrawPicks) {
  std::vector<bool> seen(3, false);
  for (std::uint32_t seed = 1; seed < 100; ++seed) {
    Random mirror;
    mirror.seed(seed);
    const int r = static_cast<int>(std::floor(mirror.unit() * 3));
    if (seen[r]) continue;
    seen[r] = true;
    SCOPED_TRACE("fanfare " + std::to_string(r));
    MachineConfig config = testing::testConfig();
    config.seed = seed;
    TestGame t("", config);
    t.machine.seedRandom(0);
    MusicState state = t.machine.speaker().musicState();
    std::vector<SoundEntry> expected = parseMusic(sounds::foregroundSwitch, state);
    for (const SoundEntry& e : parseMusic(sounds::levelFanfare[r], state)) expected.push_back(e);
    const auto& history = t.machine.speaker().history();
    const std::size_t mark = history.size();

    EXPECT_EQ(t.runPart(completeLevel), -1);
    std::vector<SoundEntry> played;
    for (std::size_t i = mark; i < history.size(); ++i) played.push_back(history[i].entry);
    EXPECT_EQ(played, expected);
    const int stillQueued = t.machine.speaker().queued(t.machine.now());
    if (r < 2) {
      EXPECT_EQ(stillQueued, 0);
    } else {
      EXPECT_GT(stillQueued, 0);
    }
  }
  EXPECT_EQ(seen, std::vector<bool>(3, true));
}

}  // namespace
}  // namespace hoplark
