// Start-up, the opening sequence and the level cycle.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/level_data.h"
#include "game/flow/sequence.h"
#include "game/flow/start_up.h"
#include "game/play/figure.h"
#include "support/golden.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::matchesGolden;
using testing::testConfig;
using testing::TestGame;

// A folder of its own for each test that may touch the score file.
std::filesystem::path freshFolder() {
  // The folder is named after the running test, so tests do not share a score file. There is no
  // current test outside a test's run, so this must not be called from a static initialiser. A
  // second call in the same test empties the same folder again.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const auto folder =
      std::filesystem::temp_directory_path() / (std::string("hoplark_sequence_") + info->name());
  // Scores left by an earlier run would change which record is the best, so the folder is emptied
  // before it is made.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// A game started up with levels 1 .. `level` read, the title rows skipped.
struct LevelGame : TestGame {
  // The order matters: startUp sets the start values, the 25 title rows are read away, and each
  // readLevel replaces the level before it. Level `level` is left in the playfield with a bonus of
  // 1000, but it is not started: nothing is drawn and the countdown is off until startLevel.
  explicit LevelGame(int level, const std::string& script = "")
      : TestGame(script, testConfig(freshFolder())) {
    startUp(game);
    for (int i = 0; i < 25; ++i) readLevelText(game);
    for (int i = 0; i < level; ++i) readLevel(game);
  }
};

TEST(StartUp, FillsTheStartValuesAndKeepsTheBonusCountdownOff) {
  TestGame t;
  // Gives the check at the end something to find: without this fill, a screen that was never
  // cleared could pass as black.
  t.machine.fillBox(0, 0, 319, 199, 9);
  startUp(t.game);
  const GameState& s = t.s();
  EXPECT_EQ(s.lives, 6);
  EXPECT_TRUE(s.stepClickOn);
  EXPECT_EQ(s.keyRight, "6");
  EXPECT_EQ(s.keyLeft, "4");
  EXPECT_EQ(s.keyUp, "8");
  EXPECT_EQ(s.keyDown, "2");
  EXPECT_EQ(s.scoreFileName, "SCORES.DAT");
  EXPECT_EQ(s.pacing.stepDelay, 0);
  EXPECT_EQ(s.pacing.tickDivider, 0);
  EXPECT_EQ(s.bonus, 0);
  EXPECT_FALSE(t.machine.periodicEventEnabled());
  for (std::uint8_t p : t.machine.screen().pixels()) ASSERT_EQ(p, 0);  // the screen is opened
}

TEST(StartUp, EscGetsThroughOnlyWithALockOrShiftActive) {
  TestGame t;
  startUp(t.game);
  ShiftState none, scroll, num, shift;
  scroll.scrollLock = true;
  num.numLock = true;
  shift.leftShift = true;
  const std::string esc(1, '\x1b');
  // press returns false when the trap swallows the key. Scroll lock alone does not let Esc
  // through. The two accepted presses are the two keys polled below, and the empty string then
  // shows that the refused ones left nothing behind.
  EXPECT_FALSE(t.machine.keyboard().press({esc, 1, none}));
  EXPECT_FALSE(t.machine.keyboard().press({esc, 1, scroll}));
  EXPECT_TRUE(t.machine.keyboard().press({esc, 1, num}));
  EXPECT_TRUE(t.machine.keyboard().press({esc, 1, shift}));
  EXPECT_EQ(t.machine.pollKey(), esc);
  EXPECT_EQ(t.machine.pollKey(), esc);
  EXPECT_EQ(t.machine.pollKey(), "");
}

TEST(Sequence, OpeningStepsLeadToLevelOneWithTheCountdownStillOff) {
  TestGame t("idle a\nidle b\nidle 5\nidle Enter\n", testConfig(freshFolder()));
  startUp(t.game);
  // The step that each call returns, not the one it runs: Title runs first and gives FirstRecords,
  // and ReadLevel runs last and gives LivesCheck.
  const Step expected[] = {Step::FirstRecords, Step::Instructions, Step::ReadLevel,
                           Step::LivesCheck};
  Step step = Step::Title;
  for (Step next : expected) {
    // runPart hands back only a status, so the next step leaves the lambda through the captured
    // variable. -1 means that the step returned and the program goes on.
    ASSERT_EQ(t.runPart([&](Game& g) { step = runStep(g, step); }), -1);
    ASSERT_EQ(step, next);
    EXPECT_FALSE(t.machine.periodicEventEnabled());
  }
  EXPECT_EQ(t.s().pacing.stepDelay, 500);
  EXPECT_EQ(t.s().pacing.tickDivider, 20);
  EXPECT_EQ(t.s().bonus, 1000);
  EXPECT_EQ(t.s().level.startCol, 20);
}

// A practice game reads past the levels before its own once the speed is given; the levels after
// it follow as in a whole game, and the last one leads to the won screen.
TEST(Sequence, APracticeGameStartsOnItsLevelAfterTheSpeedPrompt) {
  // The loop below takes its range from kLevelCount; this makes sure that it really visits four
  // levels.
  ASSERT_EQ(kLevelCount, 4);
  for (int level = 1; level <= kLevelCount; ++level) {
    SCOPED_TRACE(level);
    TestGame t("idle a\nidle b\nidle 5\nidle Enter\n", testConfig(freshFolder()));
    // Set before startUp, which therefore has to leave it alone.
    t.s().practiceLevel = level;
    startUp(t.game);
    Step step = Step::Title;
    // Four steps whatever the level: Title, FirstRecords, Instructions and ReadLevel. The levels
    // skipped for practice add no step of their own.
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(t.runPart([&](Game& g) { step = runStep(g, step); }), -1);
    }
    EXPECT_EQ(step, Step::LivesCheck);
    EXPECT_EQ(t.s().pacing.stepDelay, 500) << "the speed was asked for";
    // The reference is a game that read its way up to the same level one by one.
    const LevelGame whole(level);
    EXPECT_EQ(t.s().level.startCol, whole.game.s.level.startCol);
    EXPECT_EQ(t.s().level.startRow, whole.game.s.level.startRow);
    for (int r = 1; r <= 25; ++r) {
      for (int c = 1; c <= 40; ++c) {
        ASSERT_EQ(t.s().level.playfield.at(c, r), whole.game.s.level.playfield.at(c, r))
            << c << "," << r;
      }
    }
    // Shows that the cursor stands just behind the practised level: after level 2 this reads level
    // 3, and after level 4 it meets the end marker.
    const Step next = readLevel(t.game);
    EXPECT_EQ(next, level == kLevelCount ? Step::GameWon : Step::LivesCheck);
  }
}

// A level starts only with more than 0 lives. Testing for exactly 0 would let the -1 case go on
// playing.
TEST(Sequence, LivesCheck) {
  const struct {
    float lives;
    Step next;
  } cases[] = {
      {6, Step::StartLevel},
      {1, Step::StartLevel},
      {0, Step::GameOver},
      {-1, Step::GameOver},  // two losses in one pass
  };
  for (const auto& c : cases) {
    TestGame t;
    t.s().lives = c.lives;
    EXPECT_EQ(runStep(t.game, Step::LivesCheck), c.next) << c.lives;
  }
}

TEST(Sequence, StartLevelPutsTheFigureOnItsStartCellAfterTheRisingTones) {
  LevelGame t(1);
  GameState& s = t.s();
  // Values of a finished attempt, so that the checks below see startLevel reset them.
  s.lifeLost = true;
  s.level.itemsTaken = 3;
  startLevel(t.game);
  EXPECT_FALSE(s.lifeLost);
  EXPECT_EQ(s.level.itemsTotal, 16);
  EXPECT_EQ(s.level.itemsTaken, 0);
  EXPECT_EQ(s.figure.col, 20);
  EXPECT_EQ(s.figure.row, 17);
  // The pixel position is 8 times the cell: column 20 gives 160 and row 17 gives 136.
  EXPECT_EQ(s.figure.px, 160);
  EXPECT_EQ(s.figure.py, 136);
  EXPECT_FALSE(s.figure.reset);
  EXPECT_TRUE(s.figure.saved);
  EXPECT_EQ(s.figure.legPhase, 0.5f);
  EXPECT_FALSE(s.spark.active);
  EXPECT_TRUE(t.machine.periodicEventEnabled());
  // Column 20 covers x 152 to 159, and y 120 is the top of row 16, so the head reaches into the
  // row above the start cell.
  EXPECT_EQ(t.machine.screen().pixel(152 + 4, 120), 15);  // the head at the start cell
  const auto& played = t.machine.speaker().history();
  // Guards the indexing below: 17 tones rising from 440 to 600 Hz in steps of 10, then the click
  // at index 17. Each tone lasts one timer tick of 1/18.2 s, which is 54945 microseconds.
  ASSERT_GE(played.size(), 18u);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(played[i].entry.hz, 440 + 10 * i);
    EXPECT_EQ(played[i].entry.micros, std::llround(1e6 / 18.2));
  }
  EXPECT_EQ(played[17].entry.hz, 10000);  // the figure's click comes after the last tone
}

// Five items of level 1 taken.
void takeFiveItems(Playfield& field) {
  // Column and row of each item. The ASSERT keeps the list true to the level's tiles, but a
  // failure leaves only this helper, not the calling test.
  const int taken[][2] = {{2, 4}, {14, 4}, {26, 4}, {39, 4}, {17, 5}};
  for (const auto& cell : taken) {
    ASSERT_EQ(field.at(cell[0], cell[1]), kItem);
    field.set(cell[0], cell[1], kOpen);
  }
}

TEST(Sequence, ARestartKeepsTheBonusAndCountsOnlyTheItemsLeft) {
  LevelGame t(1);
  GameState& s = t.s();
  startLevel(t.game);
  takeFiveItems(s.level.playfield);
  // A death in the middle of a jump, away from the start cell.
  s.level.itemsTaken = 5;
  // 700 is neither the full bonus nor zero, so both a reset and a loss would be noticed.
  s.bonus = 700;
  s.lives = 5;
  s.lifeLost = true;
  s.figure.col = 25;
  s.figure.row = 9;
  s.figure.px = 203;
  s.figure.py = 70;
  s.jumpState = 1;
  // Puts the figure into the picture where it died, so that the comparison below fails if the
  // restart leaves any of it behind.
  drawPlayer(t.game, s.figure.px, s.figure.py);
  startLevel(t.game);
  // The total is counted again from the playfield: 16 items less the 5 taken. itemsTaken therefore
  // has to go back to 0, or those five would count twice.
  EXPECT_EQ(s.level.itemsTotal, 11);
  EXPECT_EQ(s.level.itemsTaken, 0);
  EXPECT_EQ(s.bonus, 700);
  EXPECT_EQ(s.lives, 5);
  EXPECT_FALSE(s.lifeLost);
  EXPECT_EQ(s.figure.col, 20);
  EXPECT_EQ(s.figure.row, 17);
  EXPECT_EQ(s.figure.px, 160);
  EXPECT_EQ(s.figure.py, 136);
  // The same picture as a first start on the level with those items gone: nothing of the
  // figure where it died and no taken item.
  LevelGame fresh(1);
  takeFiveItems(fresh.s().level.playfield);
  // The screens are compared pixel by pixel, so the second game is given the same lives and bonus
  // before it starts.
  fresh.s().lives = 5;
  fresh.s().bonus = 700;
  // Starting a level moves the leg phase on by 0.5. Beginning half a step behind the restarted
  // game makes both figures end with their legs alike.
  fresh.s().figure.legPhase = s.figure.legPhase - 0.5f;
  startLevel(fresh.game);
  const Screen& a = t.machine.screen();
  const Screen& b = fresh.machine.screen();
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x)
      ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  }
}

TEST(Sequence, OnlyTheFirstLevelStartBeginsABonusPeriod) {
  LevelGame t(1);
  std::vector<std::int64_t> runs;
  // Replaces the game's own bonus event with one that notes the time, keeping a period of 10
  // seconds. startLevel then only has to switch it on.
  t.machine.definePeriodicEvent(10, [&] { runs.push_back(t.machine.now()); });
  startLevel(t.game);
  // The period begins when the first start is over, after its tones, so the event is due 10
  // seconds from here.
  const std::int64_t first = t.machine.now();
  t.machine.sleepOrKey(6);
  startLevel(t.game);  // a restart
  EXPECT_TRUE(runs.empty());
  // 6 and 5 seconds of waiting, plus the restart, go past the 10 seconds once. Had the restart
  // begun a new period, 5 seconds would not be enough and the list would still be empty.
  t.machine.sleepOrKey(5);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], first + 10'000'000);
}

TEST(Sequence, ThePlayLoopsOutcomeNamesTheNextStep) {
  const struct {
    const char* name;
    std::string script;
    bool emptyLevel;
    Step next;
  } cases[] = {
      {"level done", "idle N\n", false, Step::ReadLevel},
      {"quit", "numlock on\nidle Esc\n", false, Step::GameQuit},
      {"a fatal fall", "idle 6\n", true, Step::LivesCheck},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LevelGame t(1, c.script);
    // With all 25 rows blank there is nothing to land on, so the step to the right ends in a fatal
    // fall.
    if (c.emptyLevel) {
      for (int r = 1; r <= 25; ++r) t.s().level.playfield.setRow(r, std::string(40, ' '));
    }
    // No case expects Title, so a result that was never stored cannot pass.
    Step next = Step::Title;
    ASSERT_EQ(t.runPart([&](Game& g) { next = runStep(g, Step::StartLevel); }), -1);
    EXPECT_EQ(next, c.next);
  }
}

// The four N keys skip the four levels; the keys after them answer the won screen and the record
// screen. The folder is new, so the bonuses alone make a new best and a name is asked for.
TEST(Sequence, AWholeGameSkippedLevelByLevelIsWon) {
  TestGame t(
      "idle a\nidle a\nidle 0\nidle Enter\nidle N\nidle N\nidle N\nidle N\n"
      "idle a\nidle Enter\nidle a\nidle a\n",
      testConfig(freshFolder()));
  EXPECT_EQ(t.run(), kExitEnded);
  // Both values show that the win came from reading the end marker and not from counting levels.
  EXPECT_EQ(t.s().level.dataCursor, kLevelDataItems);
  EXPECT_EQ(t.s().level.rowText, "STOP");
  EXPECT_GT(t.s().score, 0);
}

TEST(Sequence, EachLevelAsFirstDrawnMatchesGolden) {
  for (int level = 1; level <= kLevelCount; ++level) {
    SCOPED_TRACE(level);
    // A new game for each level, so nothing drawn for the level before can be in the picture.
    LevelGame t(level);
    startLevel(t.game);
    EXPECT_TRUE(matchesGolden(t.machine.screen(), "level" + std::to_string(level)));
  }
}

}  // namespace
}  // namespace hoplark
