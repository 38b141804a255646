// The instructions screen and the speed prompt.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/flow/instructions_screen.h"
#include "support/golden.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::matchesGolden;
using testing::TestGame;

struct PacingCase {
  float speed;
  float stepDelay;
  float tickDivider;
};

TEST(Pacing, FromTheTypedSpeed) {
  const PacingCase cases[] = {
      {0, 0, 10},
      {0.2f, 20, 10},
      {1, 100, 4},
      {5, 500, 20},
      {15, 1500, 60},
      {-1, -100, -4},
      {0.5f, 50, 2},
      {0.24f, 24, 10},
      {0.26f, 26, 1},
      {-0.3f, -30, -1},
      {1e7f, 1e9f, 4e7f},
      // -2^31 is the lowest hundredfold that still fits.
      {-21474836.0f, -2147483648.0f, static_cast<float>(-85899345)},
  };
  for (const PacingCase& c : cases) {
    SCOPED_TRACE(c.speed);
    const auto pacing = pacingFor(c.speed);
    ASSERT_TRUE(pacing.has_value());
    EXPECT_FLOAT_EQ(pacing->stepDelay, c.stepDelay);
    EXPECT_FLOAT_EQ(pacing->tickDivider, c.tickDivider);
  }
}

// The limit is met in single precision: 21474837 has no float of its own and becomes 21474836,
// whose hundredfold, 2147483600, rounds to 2147483648, one above the largest 32-bit integer.
TEST(Pacing, RefusedWhenTheHundredfoldLeavesThe32BitRange) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float speed : {3e7f, -3e7f, 21474837.0f, 1e30f, inf, -inf}) {
    EXPECT_FALSE(pacingFor(speed).has_value()) << speed;
  }
}

// Rows count from 1 and take 41 bytes each, 40 cells and a line break, so row 20 begins at byte
// 779. A character dumped as several UTF-8 bytes in an earlier row would shift that offset.
std::string dumpRow(const Screen& screen, int row) {
  return screen.textDump().substr(static_cast<std::size_t>(row - 1) * 41, 40);
}

std::string padded(std::string text) {
  text.resize(40, ' ');
  return text;
}

// Every lit pixel of a text row is in the row's colour.
void expectRowColour(const Screen& screen, int row, int colour) {
  // A text row is 8 pixels high: row 20 covers y 152 to 159. With colour 0 the check demands a
  // black row. A failed ASSERT leaves this helper, not the test that called it.
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      const int p = screen.pixel(x, y);
      ASSERT_TRUE(p == 0 || p == colour) << "row " << row << " pixel " << x << "," << y;
    }
  }
}

// Runs the screen once while being constructed. status is -1 when the screen returned to its
// caller without ending the program, so the tests assert it before they look at the result.
struct InstructionsRun {
  explicit InstructionsRun(const std::string& script) : t(script) {
    t.machine.openScreen();
    // No test expects colour 9, so a screen that was not cleared first shows up as a wrong colour.
    t.machine.fillBox(0, 0, 319, 199, 9);
    status = t.runPart([](Game& g) { instructionsScreen(g); });
  }
  TestGame t;
  int status;
};

TEST(InstructionsScreen, TextsInTheirRowsAndColours) {
  InstructionsRun run("idle 5\nidle Enter\n");
  ASSERT_EQ(run.status, -1);
  const Screen& screen = run.t.machine.screen();
  const struct {
    int row;
    const char* text;
    int colour;
  } rows[] = {
      {1, "", 0},
      {2, "               Hoplark", 3},
      {3, "", 0},
      {4, "               By Tavrin", 3},
      {5, "", 0},
      {6, "", 0},
      {7, " Movement:", 5},
      {8, " 7   8   9     Make sure your numlock", 14},
      {9, "               key is ON.  Use 7, 8, ", 14},
      {10, " 4       6     and 9 to jump left, up,", 14},
      {11, "               or right.", 14},
      {12, "     2    ", 14},
      {13, "", 0},
      {18, "", 0},
      {19, "Choose a speed for Hoplark,", 2},
      {20, "from 0 (fast) to 15 (slow):5", 2},
      {21, "", 0},
      {25, "", 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    EXPECT_EQ(dumpRow(screen, r.row), padded(r.text));
    expectRowColour(screen, r.row, r.colour);
  }
  EXPECT_EQ(run.t.s().pacing.stepDelay, 500);
  EXPECT_EQ(run.t.s().pacing.tickDivider, 20);
  EXPECT_EQ(screen.cursorRow(), 21);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(InstructionsScreen, ATooLargeSpeedIsAskedAgainLikeAnUnreadableOne) {
  const struct {
    const char* name;
    std::string typed;
  } cases[] = {
      {"unreadable", "abc"},
      {"hundredfold beyond 32 bits", "99999999999"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstructionsRun run("idle \"" + c.typed + "\"\nidle Enter\nidle 2\nidle Enter\n");
    ASSERT_EQ(run.status, -1);
    const Screen& screen = run.t.machine.screen();
    // The refused answer stays on row 20, the message takes row 21 and the second answer row 22,
    // without the prompt text. Enter then moves the cursor on to row 23.
    EXPECT_EQ(dumpRow(screen, 20), padded("from 0 (fast) to 15 (slow):" + c.typed));
    EXPECT_EQ(dumpRow(screen, 21), padded("Redo from start"));
    EXPECT_EQ(dumpRow(screen, 22), padded("2"));
    expectRowColour(screen, 21, 2);
    EXPECT_EQ(screen.cursorRow(), 23);
    EXPECT_EQ(run.t.s().pacing.stepDelay, 200);
    EXPECT_EQ(run.t.s().pacing.tickDivider, 8);
  }
}

TEST(InstructionsScreen, AnEmptyAnswerIsSpeedZero) {
  InstructionsRun run("idle Enter\n");
  ASSERT_EQ(run.status, -1);
  // Nothing typed counts as 0, so the divider falls back to 10 as it does for a typed 0.
  EXPECT_EQ(run.t.s().pacing.stepDelay, 0);
  EXPECT_EQ(run.t.s().pacing.tickDivider, 10);
}

TEST(InstructionsScreen, MatchesGolden) {
  InstructionsRun run("idle 5\nidle Enter\n");
  ASSERT_EQ(run.status, -1);
  EXPECT_TRUE(matchesGolden(run.t.machine.screen(), "instructions"));
}

}  // namespace
}  // namespace hoplark
