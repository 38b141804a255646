// drawPlayer: a figure step with its pacing delay, its spark step and its click.

#include <gtest/gtest.h>

#include <cmath>

#include "game/play/figure.h"
#include "game/play/figure_drawing.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::TestGame;

// One call of drawPlayer: micros is the machine clock after it, clicks the number of sounds it
// played.
struct PaceCase {
  const char* name;
  float stepDelay;
  bool stepClickOn;
  std::int64_t micros;
  std::size_t clicks;
};

// The delay is the whole part of stepDelay times 20 microseconds: 2.9 counts as 2 and gives 40,
// while 0.7 and negative values give none. Silence removes the click but not the wait.
TEST(DrawPlayer, WaitsItsDelayAndClicks) {
  const PaceCase cases[] = {
      {"speed 0 does not wait", 0, 1, 0, 1}, {"below one count", 0.7f, 1, 0, 1},
      {"whole counts only", 2.9f, 1, 40, 1}, {"speed 5", 500, 1, 10000, 1},
      {"negative speed", -100, 1, 0, 1},     {"silent", 100, 0, 2000, 0},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame t;
    t.machine.openScreen();
    t.s().pacing.stepDelay = c.stepDelay;
    t.s().stepClickOn = c.stepClickOn;
    drawPlayer(t.game, 100, 100);
    // The click lasts about 5495 microseconds, yet the clock shows only the delay: the sound does
    // not hold up the step.
    EXPECT_EQ(t.machine.now(), c.micros);
    const auto& played = t.machine.speaker().history();
    ASSERT_EQ(played.size(), c.clicks);
    if (c.clicks == 1) {
      EXPECT_EQ(played[0].entry.hz, 10000);
      EXPECT_EQ(played[0].entry.micros, std::llround(0.1 / 18.2 * 1e6));
    }
  }
}

// The figure step of a move carries the spark with it; the death fall's steps leave it.
TEST(DrawPlayer, MovesTheSparkOnceWithoutTheDividerButTheFallAlone) {
  for (bool fall : {false, true}) {
    SCOPED_TRACE(fall ? "a step of the fall" : "a figure step");
    TestGame t;
    t.machine.openScreen();
    GameState& s = t.s();
    s.spark.active = true;
    // Position and previous position start out equal and the background is saved from the same
    // spot, as if the spark had already been drawn there.
    s.spark.x = s.spark.prevX = 50;
    s.spark.y = s.spark.prevY = 60;
    s.spark.dx = 1;
    t.machine.saveRect(50, 60, 51, 61, s.spark.background);
    // With a divider of 10 a spark step that counted ticks would not move on the first one. x
    // reaching 51 while tickCount stays 0 shows that the figure step bypasses the count.
    s.pacing.tickDivider = 10;
    s.figure.col = 30;
    s.figure.row = 20;
    if (fall) {
      // Drawing the figure directly, as a step of the fall does, must leave the spark at 50.
      drawFigureAt(t.game, 240, 160);
    } else {
      drawPlayer(t.game, 240, 160);
    }
    EXPECT_EQ(s.spark.x, fall ? 50 : 51);
    EXPECT_EQ(s.spark.tickCount, 0);
  }
}

}  // namespace
}  // namespace hoplark
