// The death sequence: the fall off the screen with its tones, the pause, the tune, one life
// less; and a death that strikes in the middle of a figure step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effects/tune_catalogue.h"
#include "game/play/death.h"
#include "game/play/play_scenario.h"
#include "machine/music_macro.h"

namespace hoplark {
namespace {

using testing::kFloor;
using testing::PlayScenario;
using testing::TestGame;

struct FallCase {
  float playerPy;
  std::vector<float> tones;  // one a step, each after the figure is drawn 3 pixels lower
};

TEST(DeathTest, TheFallRunsToTheBottomEdgeWithFallingTones) {
  const std::vector<FallCase> cases = {
      {184, {416, 413, 410, 407, 404, 401}},
      {200, {400}},
      {198, {402}},
      {193, {407, 404, 401}},
  };
  for (const FallCase& c : cases) {
    SCOPED_TRACE(c.playerPy);
    TestGame t;
    t.machine.openScreen();
    GameState& s = t.s();
    s.figure.px = 80;
    s.figure.py = c.playerPy;
    s.lives = 3;
    s.stepClickOn = true;
    MusicState state = t.machine.speaker().musicState();
    const std::vector<SoundEntry> tune = parseMusic(sounds::deathTune, state);
    const auto& history = t.machine.speaker().history();

    EXPECT_EQ(t.runPart(loseLife), -1);
    ASSERT_EQ(history.size(), c.tones.size() + tune.size());
    for (std::size_t i = 0; i < c.tones.size(); ++i) {
      EXPECT_EQ(history[i].entry.hz, c.tones[i]) << "step " << i;
    }
    for (std::size_t i = 0; i < tune.size(); ++i) {
      EXPECT_EQ(history[c.tones.size() + i].entry, tune[i]) << "death tune note " << i;
    }
    EXPECT_EQ(t.machine.speaker().queued(t.machine.now()), 0) << "the tune holds the game";
    // The last figure stays on the screen, its box ending on the bottom rows.
    const float lastY = c.playerPy + 3 * static_cast<float>(c.tones.size() - 1);
    EXPECT_EQ(s.figure.savedY, lastY - 16);
    EXPECT_EQ(t.machine.screen().pixel(76, static_cast<int>(lastY) - 15), 15) << "its head";
    EXPECT_EQ(s.figure.py, c.playerPy);
    EXPECT_EQ(s.lives, 2);
    EXPECT_TRUE(s.lifeLost);
    EXPECT_TRUE(s.stepClickOn);
  }
}

TEST(DeathTest, AKeyEndsThePauseEarly) {
  std::vector<double> seconds;
  for (const bool key : {false, true}) {
    TestGame t;
    t.machine.openScreen();
    t.s().figure.px = 80;
    t.s().figure.py = 200;
    if (key) t.type("x");
    const auto start = t.machine.now();
    EXPECT_EQ(t.runPart(loseLife), -1);
    seconds.push_back(static_cast<double>(t.machine.now() - start) / 1e6);
    EXPECT_EQ(t.machine.keyboard().empty(), !key) << "the key is left for the game";
  }
  EXPECT_NEAR(seconds[0] - seconds[1], 1.0, 0.05);
}

// The spark takes a life on the first step of a walk from (10, 10): the figure falls off the
// screen inside that step, then the walk goes on, clicking, and the pass ends with the loss.
TEST(DeathTest, ASparkHitLetsTheMoveAndThePassFinish) {
  PlayScenario play({kFloor}, 11, 10, 10, "idle 6\n");
  play.aimSpark(74, 74, 0, 0);
  const auto mark = play.soundMark();
  EXPECT_EQ(play.pass(), PlayOutcome::LifeLost);
  EXPECT_EQ(play.s().lives, 5);
  EXPECT_EQ(play.s().figure.col, 11);
  EXPECT_EQ(play.clicksSince(mark), 8);
  EXPECT_EQ(play.tonesSince(mark, 600 - 80), 1) << "the death fall started at the figure's y";
  EXPECT_TRUE(play.figureDrawnAt(88, 80));
  // The next step after the death fall put back what the fallen figure covered.
  for (int y = 150; y < 200; ++y) {
    for (int x = 60; x < 110; ++x) {
      const int colour = play.pixel(x, y);
      EXPECT_TRUE(colour != 15 && colour != 4 && colour != 5) << x << "," << y;
    }
  }
}

// A silent movement hit by the spark clicks from then on: here the first frame of a jump.
TEST(DeathTest, ASparkHitDuringAJumpMakesItsFramesClick) {
  PlayScenario play({kFloor}, 11, 10, 10, "idle 8\n");
  play.aimSpark(74, 74, 0, 0);
  const auto mark = play.soundMark();
  EXPECT_EQ(play.pass(), PlayOutcome::LifeLost);
  EXPECT_EQ(play.s().figure.row, 8);
  EXPECT_EQ(play.clicksSince(mark), 8);
}

struct DoubleLossCase {
  float lives;
  float livesAfter;
};

// The spark takes a life as the figure walks off a ledge over a drop of three rows: the fatal
// fall takes another in the same pass.
TEST(DeathTest, TwoLossesInOnePassTakeTwoLives) {
  const std::vector<DoubleLossCase> cases = {{6, 4}, {1, -1}};
  for (const DoubleLossCase& c : cases) {
    SCOPED_TRACE(c.lives);
    PlayScenario play({" =========", "", "", "          ==="}, 11, 10, 10, "idle 6\n");
    play.s().lives = c.lives;
    play.aimSpark(74, 74, 0, 0);
    EXPECT_EQ(play.pass(), PlayOutcome::LifeLost);
    EXPECT_EQ(play.s().figure.row, 12);
    EXPECT_EQ(play.s().lives, c.livesAfter);
    EXPECT_TRUE(play.s().lifeLost);
  }
}

}  // namespace
}  // namespace hoplark
