// drawFigureAt: the figure's shapes at each leg phase, saving and restoring what lies under it.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/play/figure_drawing.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::TestGame;

// A figure alone on a black screen, no click.
struct Figure : TestGame {
  Figure() {
    machine.openScreen();
    s().stepClickOn = false;
  }
};

// Stripes of colours 1..5 over the whole screen: a background whose every pixel can be checked.
void paintStripes(MachinePort& m) {
  // The x / 7 term skips one colour every seven columns (x 6 gives 2, x 7 gives 4), so the pattern
  // does not simply repeat every five. Neighbouring columns always differ and no column is black,
  // so a background put back one pixel sideways, or left erased, shows up.
  for (int x = 0; x < Screen::kWidth; ++x) {
    const auto fx = static_cast<float>(x);
    m.drawLine(fx, 0, fx, 199, static_cast<float>(1 + (x + x / 7) % 5));
  }
}

// Stops at the first differing pixel and reports its position there, because the caller's
// EXPECT_TRUE could only say that the pictures differ.
bool sameScreen(const Screen& a, const Screen& b) {
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) {
        ADD_FAILURE() << "first difference at " << x << "," << y;
        return false;
      }
    }
  }
  return true;
}

struct Span {
  int from, to;  // columns from x0, inclusive
};

// One drawing at a given phase. phaseBefore is what legPhase holds before the call, half a phase
// behind the one drawn, so 3.5 wraps round to phase 0. The leg ends are columns from x0, like the
// feet.
struct PhaseCase {
  const char* name;
  float phaseBefore;
  float px;
  Span leftFoot, rightFoot;
  int leftLegEnd, rightLegEnd;
};

// The expected leg ends follow x0 + 4 - phase and x0 + 5 + phase, with halves going to the even
// screen column. At phase 0.5 and x0 152 the left end is 155.5, drawn at 156, column 4; with x0
// 153 it is 156.5, also drawn at 156, but that is column 3. Hence the separate cases for even and
// odd x0.
TEST(DrawFigureAt, ShapesAtEachPhaseWithHalfPixelsRoundedToEven) {
  // x0 = px - 8: even for px 160, odd for px 161. The phase drawn is the one after the step.
  const PhaseCase cases[] = {
      {"phase 0", 3.5f, 160, {4, 5}, {4, 6}, 4, 5},
      {"phase 0.5, even x0", 0, 160, {4, 4}, {4, 6}, 4, 6},
      {"phase 0.5, odd x0", 0, 161, {3, 5}, {4, 7}, 3, 5},
      {"phase 1", 0.5f, 161, {3, 4}, {4, 7}, 3, 6},
      {"phase 1.5, even x0", 1, 160, {2, 4}, {4, 8}, 2, 6},
      {"phase 1.5, odd x0", 1, 161, {3, 3}, {4, 7}, 3, 7},
      {"phase 2", 1.5f, 160, {2, 3}, {4, 8}, 2, 7},
      {"phase 3", 2.5f, 160, {1, 2}, {4, 9}, 1, 8},
      {"phase 3.5, even x0", 3, 160, {0, 2}, {4, 10}, 0, 8},
      {"phase 3.5, odd x0", 3, 161, {1, 1}, {4, 9}, 1, 9},
  };
  for (const PhaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Figure t;
    t.s().figure.legPhase = c.phaseBefore;
    drawFigureAt(t.game, c.px, 136);
    const Screen& screen = t.machine.screen();
    const int x0 = static_cast<int>(c.px) - 8, y0 = 120;
    // Collects the columns of one row that have the given colour, relative to x0. The scan starts
    // 4 pixels left of the box and ends well past its right side, so a stray pixel there appears
    // as an extra column and fails the comparison.
    auto rowColours = [&](int dy, int colour) {
      std::set<int> columns;
      for (int x = x0 - 4; x <= x0 + 19; ++x) {
        if (screen.pixel(x, y0 + dy) == colour) columns.insert(x - x0);
      }
      return columns;
    };
    auto span = [](int from, int to) {
      std::set<int> columns;
      for (int x = from; x <= to; ++x) columns.insert(x);
      return columns;
    };
    for (int dy = 0; dy <= 2; ++dy) EXPECT_EQ(rowColours(dy, 15), span(3, 5)) << "head " << dy;
    for (int dy = 3; dy <= 4; ++dy) EXPECT_EQ(rowColours(dy, 4), span(2, 6)) << "body " << dy;
    // The right leg starts one row above the left, inside the body.
    EXPECT_EQ(rowColours(5, 4), (std::set<int>{2, 3, 5, 6}));
    EXPECT_EQ(rowColours(5, 5), (std::set<int>{4}));
    // Only column 4 is required on this row; the legs may already cover other columns here,
    // depending on the phase.
    EXPECT_EQ(rowColours(6, 5).count(4), 1u);
    EXPECT_EQ(rowColours(13, 5), (std::set<int>{c.leftLegEnd, c.rightLegEnd}));
    std::set<int> feet = span(c.leftFoot.from, c.leftFoot.to);
    // The feet may overlap or leave a gap, so the union is compared: phase 0 gives columns 4 to 6,
    // phase 3 gives 1, 2 and 4 to 9.
    feet.merge(span(c.rightFoot.from, c.rightFoot.to));
    EXPECT_EQ(rowColours(14, 15), feet);
    EXPECT_EQ(rowColours(15, 15), feet);
    // Nothing beyond columns x0..x0+10 and rows y0..y0+15.
    for (int y = 0; y < Screen::kHeight; ++y) {
      for (int x = 0; x < Screen::kWidth; ++x) {
        const bool inBox = x >= x0 && x <= x0 + 10 && y >= y0 && y <= y0 + 15;
        ASSERT_TRUE(inBox || screen.pixel(x, y) == 0) << x << "," << y;
      }
    }
  }
}

// Each call adds half a phase and 4 wraps to 0, so eight calls come back to the start. Halves are
// exact in a float, which is why plain equality works here.
TEST(DrawFigureAt, EightCallsMakeOneStride) {
  for (float start : {0.0f, 0.5f, 2.0f, 3.5f}) {
    SCOPED_TRACE(start);
    Figure t;
    t.s().figure.legPhase = start;
    for (int i = 1; i <= 8; ++i) {
      drawFigureAt(t.game, 100, 100);
      // The start value must not turn up before the eighth call, which rules out a shorter cycle
      // such as four calls.
      EXPECT_TRUE(i == 8 || t.s().figure.legPhase != start) << "call " << i;
    }
    EXPECT_EQ(t.s().figure.legPhase, start);
  }
  Figure t;
  const float phases[] = {0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 0};
  for (float expected : phases) {
    drawFigureAt(t.game, 100, 100);
    EXPECT_EQ(t.s().figure.legPhase, expected);
  }
}

// Positions are the px and py handed to drawFigureAt, not the corner of the figure's box, which
// lies 8 to the left and 16 above.
struct MoveCase {
  const char* name;
  float fromX, fromY, toX, toY;
};

TEST(DrawFigureAt, EachStepPutsBackWhatTheLastOneCovered) {
  const MoveCase cases[] = {
      {"in place", 160, 136, 160, 136},
      {"one pixel right", 160, 136, 161, 136},
      {"one pixel left", 160, 136, 159, 136},
      {"three pixels down", 160, 136, 160, 139},
      {"two up and two across", 160, 136, 162, 134},
      {"far away", 40, 40, 300, 190},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Figure moved;
    paintStripes(moved.machine);
    drawFigureAt(moved.game, c.fromX, c.fromY);
    drawFigureAt(moved.game, c.toX, c.toY);
    // The same picture as one figure drawn at the end position, one phase on.
    Figure once;
    paintStripes(once.machine);
    // The moved figure has reached phase 1 after two draws; starting this one at 0.5 makes its
    // single draw phase 1 too, so the legs match.
    once.s().figure.legPhase = 0.5f;
    drawFigureAt(once.game, c.toX, c.toY);
    EXPECT_TRUE(sameScreen(moved.machine.screen(), once.machine.screen()));
    EXPECT_EQ(moved.s().figure.savedX, c.toX - 8);
    EXPECT_EQ(moved.s().figure.savedY, c.toY - 16);
  }
}

TEST(DrawFigureAt, TheFirstDrawOnANewPictureShowsNothingOfTheOldOne) {
  const MoveCase cases[] = {
      {"elsewhere", 40, 40, 200, 150},
      {"overlapping", 160, 136, 164, 136},
      {"same place", 160, 136, 160, 136},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    Figure t;
    paintStripes(t.machine);
    drawFigureAt(t.game, c.fromX, c.fromY);
    t.machine.clearScreen();
    // Without reset the next draw would put back the striped background saved at the old position,
    // over the cleared screen.
    t.s().figure.reset = true;
    drawFigureAt(t.game, c.toX, c.toY);
    Figure fresh;
    fresh.s().figure.legPhase = 0.5f;
    drawFigureAt(fresh.game, c.toX, c.toY);
    EXPECT_TRUE(sameScreen(t.machine.screen(), fresh.machine.screen()));
    // A reset draw skips the putting back but still saves what lies under the new figure, which
    // the following step needs.
    EXPECT_TRUE(t.s().figure.saved);
    // The next step erases the figure into the new picture, not the old one.
    t.s().figure.reset = false;
    fresh.machine.clearScreen();
    drawFigureAt(t.game, 20, 30);
    // The comparison screen was cleared along with its figure, so there is nothing to put back;
    // both figures then draw phase 1.5.
    fresh.s().figure.saved = false;
    fresh.s().figure.legPhase = 1;
    drawFigureAt(fresh.game, 20, 30);
    EXPECT_TRUE(sameScreen(t.machine.screen(), fresh.machine.screen()));
  }
}

}  // namespace
}  // namespace hoplark
