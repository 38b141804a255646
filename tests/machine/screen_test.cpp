/*
 * Checks a 320 by 200 screen whose pixels are palette indices. The tests build a fresh Screen,
 * draw on it, and compare what they read back: the set of non-zero pixels, the rendered RGB
 * values, the text dump, or the rows reported as changed. Small helpers build the expected pixel
 * sets, and tables of named cases feed most of the loops, so that a failure says which case broke.
 * Coordinates in pixels count from 0 and include both ends, while text rows and columns count from
 * 1 to 25 and 1 to 40. Drawing and palette changes also move a version number, which the later
 * tests use to ask what changed since a given moment.
 */
#include "machine/screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine/font.h"

namespace hoplark {
namespace {

using Point = std::pair<int, int>;
using Points = std::set<Point>;

// The extreme coordinates push the clipping arithmetic to its limits: a difference such as kMax -
// kMin, or a sum such as kMax + 16, does not fit an int, so code that computes one in int gives a
// wrong answer or undefined behaviour.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Colour 0 counts as unlit, so a shape must be drawn in another colour to show up here. Comparing
// the whole set with the expected one catches stray pixels as well as missing ones.
Points litPixels(const Screen& screen) {
  Points lit;
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (screen.pixel(x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

// Both ends are included, so span(317, 319, 5) holds three points. With x1 greater than x2 the
// result is empty, so callers give the ends in ascending order.
Points span(int x1, int x2, int y) {
  Points points;
  for (int x = x1; x <= x2; ++x) points.insert({x, y});
  return points;
}

// The parts may overlap, as the corners of a box do, because the set keeps one copy of each point.
Points join(std::initializer_list<Points> parts) {
  Points all;
  for (const Points& part : parts) all.insert(part.begin(), part.end());
  return all;
}

// Screens are 64 000 bytes: keep them off the stack.
std::unique_ptr<Screen> newScreen() {
  // The tests rely on the state a new screen starts in: all pixels 0, the default palette, display
  // start 0 and text colour 15. A case that needs a blank picture therefore takes a new screen and
  // does not clear an old one.
  return std::make_unique<Screen>();
}

// --- Palette ----------------------------------------------------------------------------------

TEST(ScreenPalette, DefaultRegisters) {
  struct Case {
    int index;
    Rgb6 colour;
  };
  // Components run from 0 to 63. Registers 16 to 31 go from black to white, and from 32 the hues
  // go round from blue through magenta, red, yellow, green and cyan, four registers apart.
  // Register 55 is the last step before blue would come again, and 248 and 255 sample the black
  // end of the table.
  const Case cases[] = {
      {0, {0, 0, 0}},      {1, {0, 0, 42}},    {2, {0, 42, 0}},    {3, {0, 42, 42}},
      {4, {42, 0, 0}},     {5, {42, 0, 42}},   {6, {42, 21, 0}},   {7, {42, 42, 42}},
      {8, {21, 21, 21}},   {14, {63, 63, 21}}, {15, {63, 63, 63}}, {16, {0, 0, 0}},
      {17, {5, 5, 5}},     {31, {63, 63, 63}}, {32, {0, 0, 63}},   {36, {63, 0, 63}},
      {40, {63, 0, 0}},    {44, {63, 63, 0}},  {48, {0, 63, 0}},   {52, {0, 63, 63}},
      {55, {0, 16, 63}},   {56, {31, 31, 63}}, {104, {0, 0, 28}},  {176, {0, 0, 16}},
      {247, {11, 12, 16}}, {248, {0, 0, 0}},   {255, {0, 0, 0}},
  };
  const auto screen = newScreen();
  for (const Case& c : cases) {
    EXPECT_EQ(screen->paletteEntry(c.index), c.colour) << "register " << c.index;
    // The free function and the registers of a new screen are checked against the same row, so the
    // two cannot drift apart unnoticed.
    EXPECT_EQ(defaultPalette()[static_cast<std::size_t>(c.index)], c.colour);
  }
}

TEST(ScreenPalette, RenderScalesSixBitsToEight) {
  struct Case {
    int colour;
    std::uint32_t rgb;
  };
  // A component c becomes c * 255 / 63: 21 gives 85 (0x55), 42 gives 170 (0xAA) and 63 gives 255.
  // Merely shifting left by two bits would turn 63 into 252, and white would fall short of
  // 0xFFFFFF.
  const Case cases[] = {{0, 0x000000},  {1, 0x0000AA},  {6, 0xAA5500},
                        {14, 0xFFFF55}, {15, 0xFFFFFF}, {8, 0x555555}};
  const auto screen = newScreen();
  std::vector<std::uint32_t> out(Screen::kWidth * Screen::kHeight);
  for (const Case& c : cases) {
    // Equal corners fill a single pixel, because the box includes both of its corners. The next
    // case paints over the same pixel, so one screen serves them all.
    screen->fillBox(0, 0, 0, 0, c.colour);
    // The span has a fixed extent, so the vector must hold exactly kWidth * kHeight elements;
    // building such a span from a range of another size is undefined behaviour.
    screen->renderRgb(std::span<std::uint32_t, Screen::kWidth * Screen::kHeight>(out));
    EXPECT_EQ(out[0], c.rgb) << "colour " << c.colour;
  }
}

TEST(ScreenPalette, EntryRecoloursAtOnceAndOpenRestoresTheDefault) {
  const auto screen = newScreen();
  screen->fillBox(10, 10, 20, 20, 2);
  screen->setPaletteEntry(2, 32, 0, 0);
  EXPECT_EQ(screen->paletteEntry(2), (Rgb6{32, 0, 0}));
  std::vector<std::uint32_t> out(Screen::kWidth * Screen::kHeight);
  screen->renderRgb(std::span<std::uint32_t, Screen::kWidth * Screen::kHeight>(out));
  // The pixel lies inside the box, at index 15 * 320 + 15. Red 32 scales to 129.52, which must
  // round up to 130 (0x82); cutting off the fraction would give 0x81.
  EXPECT_EQ(out[15 * Screen::kWidth + 15], 0x820000u);
  EXPECT_EQ(screen->pixel(15, 15), 2);  // the pixel itself keeps its colour index
  screen->open();
  EXPECT_EQ(screen->paletteEntry(2), (Rgb6{0, 42, 0}));
}

// --- Lines ------------------------------------------------------------------------------------

TEST(ScreenLine, ExactPixels) {
  struct Case {
    std::string name;
    int x1, y1, x2, y2;
    Points expected;
  };
  // The sloping cases fix the rounding. The leg goes two columns left in seven rows, so after k
  // rows x is 10 - 2k/7: 9.71 rounds to 10, 9.43 to 9, and 8.29 in the sixth row to 8. In the
  // shallow line y is x/3, which first rounds to 1 at x 2 and to 2 at x 5. Cases with an empty set
  // must leave the screen blank.
  const std::vector<Case> cases = {
      {"point", 7, 9, 7, 9, {{7, 9}}},
      {"horizontal", 3, 4, 8, 4, span(3, 8, 4)},
      {"horizontal backwards", 8, 4, 3, 4, span(3, 8, 4)},
      {"vertical", 5, 2, 5, 6, {{5, 2}, {5, 3}, {5, 4}, {5, 5}, {5, 6}}},
      {"diagonal", 2, 2, 5, 5, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"anti-diagonal", 5, 2, 2, 5, {{5, 2}, {4, 3}, {3, 4}, {2, 5}}},
      {"leg, two pixels back over seven rows",
       10,
       6,
       8,
       13,
       {{10, 6}, {10, 7}, {9, 8}, {9, 9}, {9, 10}, {9, 11}, {8, 12}, {8, 13}}},
      {"shallow", 0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {"clipped at the left", -3, 5, 2, 5, span(0, 2, 5)},
      {"clipped at the right", 317, 5, 400, 5, span(317, 319, 5)},
      {"clipped at the top", 4, -8, 4, 1, {{4, 0}, {4, 1}}},
      {"clipped at the bottom", 4, 198, 4, 250, {{4, 198}, {4, 199}}},
      {"through a corner", -2, -2, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {"whole width from far away", kMin, 100, kMax, 100, span(0, 319, 100)},
      {"wholly outside", -10, -10, -1, 300, {}},
      {"far outside", kMax, kMax, kMax - 5, kMin, {}},
  };
  for (const Case& c : cases) {
    const auto screen = newScreen();
    screen->drawLine(c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(litPixels(*screen), c.expected) << c.name;
    // The set comparison accepts any non-zero colour, so this loop checks that the pixels have the
    // colour that was asked for.
    for (const auto& [x, y] : c.expected) EXPECT_EQ(screen->pixel(x, y), 9) << c.name;
  }
}

// A clipped line keeps exactly the pixels the whole line has on the screen: drawn again moved
// fully onto the screen, it must agree pixel for pixel inside the first picture.
TEST(ScreenLine, ClippingKeepsThePixelsOfTheWholeLine) {
  struct Case {
    std::string name;
    int x1, y1, x2, y2;
    int dx, dy;  // the move that brings the whole line onto the screen
  };
  // Moving both ends by the same whole numbers keeps the slope and the rounding, so the two
  // pictures can be compared directly. For the left edge, x runs from -37 to 60 on the clipped
  // screen and from 3 to 100 on the other, and the clipped pixel (0, y) answers to (40, y).
  const Case cases[] = {
      {"left edge", -37, 20, 60, 51, 40, 0},   {"right edge", 290, 10, 351, 79, -40, 0},
      {"top edge", 30, -45, 51, 60, 0, 50},    {"bottom edge", 100, 150, 131, 247, 0, -50},
      {"two edges", -20, -13, 70, 40, 25, 20}, {"steep across the top", 10, -60, 3, 80, 0, 70},
  };
  for (const Case& c : cases) {
    const auto clipped = newScreen();
    const auto whole = newScreen();
    clipped->drawLine(c.x1, c.y1, c.x2, c.y2, 1);
    whole->drawLine(c.x1 + c.dx, c.y1 + c.dy, c.x2 + c.dx, c.y2 + c.dy, 1);
    int shown = 0;
    for (int y = 0; y < Screen::kHeight; ++y) {
      for (int x = 0; x < Screen::kWidth; ++x) {
        const int wx = x + c.dx, wy = y + c.dy;
        // Places whose counterpart would be off the screen have nothing to compare with; for the
        // left edge these are x 280 and up. The moved line lies fully on the screen, so none of
        // its pixels is passed over.
        if (wx < 0 || wx >= Screen::kWidth || wy < 0 || wy >= Screen::kHeight) continue;
        // An assertion that stops at the first difference keeps one wrong line from printing a
        // failure for each of its pixels.
        ASSERT_EQ(clipped->pixel(x, y), whole->pixel(wx, wy)) << c.name << " at " << x << "," << y;
        // The line is drawn in colour 1, so the sum counts its visible pixels. Without that count
        // two blank screens would agree and the case would pass.
        shown += clipped->pixel(x, y);
      }
    }
    EXPECT_GT(shown, 0) << c.name;
  }
}

TEST(ScreenLine, SameInEitherDirection) {
  // Three of these lines pass exactly halfway between two pixels, where the direction could tip
  // the rounding: from (0, 0) to (5, 10), row 1 falls at x 0.5. A tie broken relative to the
  // starting end would pick different pixels on the way back.
  const int lines[][4] = {{0, 0, 7, 2}, {3, 1, 4, 9}, {10, 10, 2, 13}, {0, 0, 5, 10}};
  for (const auto& l : lines) {
    const auto forward = newScreen();
    const auto backward = newScreen();
    forward->drawLine(l[0], l[1], l[2], l[3], 1);
    backward->drawLine(l[2], l[3], l[0], l[1], 1);
    EXPECT_EQ(litPixels(*forward), litPixels(*backward)) << l[0] << "," << l[1];
  }
}

// --- Boxes ------------------------------------------------------------------------------------

Points outline(int x1, int y1, int x2, int y2) {
  // The corners must come in ascending order, or the result is empty. That is why the swapped
  // cases below swap the corners they draw but not those they expect.
  Points points = join({span(x1, x2, y1), span(x1, x2, y2)});
  for (int y = y1; y <= y2; ++y) points.insert({{x1, y}, {x2, y}});
  return points;
}

// The rows have no points in common, so merge moves the whole of each temporary span into the
// result.
Points filled(int x1, int y1, int x2, int y2) {
  Points points;
  for (int y = y1; y <= y2; ++y) points.merge(span(x1, x2, y));
  return points;
}

TEST(ScreenBox, OutlinesAndFills) {
  struct Case {
    std::string name;
    bool fill;
    int x1, y1, x2, y2;
    Points expected;
  };
  // Edges beyond the screen vanish and are not pulled in to the border. The box past the right
  // keeps just its left side at (316, 11) between two cut-off rows, and the box from (-1, -1) to
  // (320, 200) shows nothing, where clamping its corners would draw a frame. For a fill, clamping
  // gives the right answer, as the far corners show by covering the whole screen.
  const std::vector<Case> cases = {
      {"outline", false, 10, 20, 13, 23, outline(10, 20, 13, 23)},
      {"outline, corners swapped", false, 13, 23, 10, 20, outline(10, 20, 13, 23)},
      {"outline, other diagonal", false, 13, 20, 10, 23, outline(10, 20, 13, 23)},
      {"outline of one row", false, 4, 7, 9, 7, span(4, 9, 7)},
      {"outline past the top left", false, -3, -3, 3, 3,
       join({span(0, 3, 3), outline(3, 0, 3, 3)})},
      {"outline past the right", false, 316, 10, 325, 12,
       join({span(316, 319, 10), span(316, 319, 12), {{316, 11}}})},
      {"outline round the screen", false, -1, -1, 320, 200, {}},
      {"fill", true, 10, 20, 13, 22, filled(10, 20, 13, 22)},
      {"fill, corners swapped", true, 13, 22, 10, 20, filled(10, 20, 13, 22)},
      {"fill past the top left", true, -5, -5, 2, 2, filled(0, 0, 2, 2)},
      {"fill past the bottom right", true, 318, 198, 330, 210, filled(318, 198, 319, 199)},
      {"fill left of the screen", true, -9, 0, -1, 10, {}},
      {"fill below the screen", true, 0, 200, 10, 300, {}},
      {"fill of far corners", true, kMin, kMin, kMax, kMax, filled(0, 0, 319, 199)},
  };
  for (const Case& c : cases) {
    const auto screen = newScreen();
    if (c.fill) {
      screen->fillBox(c.x1, c.y1, c.x2, c.y2, 4);
    } else {
      screen->drawBox(c.x1, c.y1, c.x2, c.y2, 4);
    }
    EXPECT_EQ(litPixels(*screen), c.expected) << c.name;
  }
}

// --- Circles ----------------------------------------------------------------------------------

TEST(ScreenCircle, ItemRingOfRadiusTwo) {
  struct Case {
    std::string name;
    int cx, cy;
    Points expected;
  };
  // Twelve pixels: three on each side and none at the corners of the 5 by 5 square. Around (0, 0)
  // just the quarter with offsets of 0 or more remains, which gives the four points of the top
  // left case. Around x -3 the ring reaches no further than x -1.
  const Points ring = join({span(99, 101, 48),
                            span(99, 101, 52),
                            {{98, 49}, {98, 50}, {98, 51}},
                            {{102, 49}, {102, 50}, {102, 51}}});
  const std::vector<Case> cases = {
      {"on the screen", 100, 50, ring},
      {"at the top left corner", 0, 0, {{0, 2}, {1, 2}, {2, 0}, {2, 1}}},
      {"at the bottom right corner", 319, 199, {{318, 197}, {319, 197}, {317, 198}, {317, 199}}},
      {"just outside", -3, 100, {}},
      {"far outside", kMax, kMin, {}},
  };
  for (const Case& c : cases) {
    const auto screen = newScreen();
    screen->drawCircle(c.cx, c.cy, 2, 6);
    EXPECT_EQ(litPixels(*screen), c.expected) << c.name;
  }
}

// Circles of any size: symmetric about both centre lines, reaching the radius sideways and the
// vertical radius (r x 213/256, rounded) up and down, and closed: every lit pixel touches two
// others, so the outline has no gaps and no loose ends.
TEST(ScreenCircle, OutlineShape) {
  struct Case {
    float r;
    int halfWidth, halfHeight;
  };
  // The heights are worked out from the ratio: r 3 gives 2.496 and so 2, r 5 gives 4.16 and so 4,
  // and r 90 gives 74.88 and so 75. The first seven circles fit on the screen around its centre.
  // The last one encloses the screen completely.
  const Case cases[] = {{1, 1, 1},   {2, 2, 2},    {3, 3, 2},    {5, 5, 4},
                        {10, 10, 8}, {40, 40, 33}, {90, 90, 75}, {1000, 1000, 832}};
  const int cx = 160, cy = 100;
  for (const Case& c : cases) {
    const auto screen = newScreen();
    screen->drawCircle(cx, cy, c.r, 1);
    const Points lit = litPixels(*screen);
    // The extremes start at the centre, so a circle that draws nothing measures 0 in each
    // direction and fails the size checks below.
    int minX = cx, maxX = cx, minY = cy, maxY = cy;
    for (const auto& [x, y] : lit) {
      // A pixel's mirror image about the centre column lies at 2 * cx - x: with cx 160, x 150 is
      // matched by x 170. Rows mirror the same way about cy.
      EXPECT_TRUE(lit.count({2 * cx - x, y}) && lit.count({x, 2 * cy - y}))
          << "r " << c.r << " at " << x << "," << y;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          // The comparison yields 0 or 1, and the pixel itself is left out, so the sum runs from 0
          // to 8.
          neighbours += (dx != 0 || dy != 0) && lit.count({x + dx, y + dy}) != 0;
        }
      }
      // A pixel on the border may have its neighbour beyond the edge, where it cannot be seen, so
      // it is excused from the count.
      const bool clipped = x == 0 || x == 319 || y == 0 || y == 199;
      EXPECT_TRUE(neighbours >= 2 || clipped) << "r " << c.r << " at " << x << "," << y;
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // Radius 1000 is the one case above 100. It has no visible pixels to measure, so it is checked
    // for emptiness and skips the size checks.
    if (c.r > 100) {
      EXPECT_TRUE(lit.empty()) << "r " << c.r << " lies wholly off the screen";
      continue;
    }
    EXPECT_EQ(maxX - cx, c.halfWidth) << "r " << c.r;
    EXPECT_EQ(cx - minX, c.halfWidth) << "r " << c.r;
    EXPECT_EQ(maxY - cy, c.halfHeight) << "r " << c.r;
    EXPECT_EQ(cy - minY, c.halfHeight) << "r " << c.r;
    // The centre must stay unlit even at radius 1, which tells an outline from a disc.
    EXPECT_EQ(screen->pixel(cx, cy), 0) << "r " << c.r;
  }
}

// A circle much larger than the screen, centred off it, still shows its arc where it crosses.
TEST(ScreenCircle, LargeCircleCrossingTheScreen) {
  const auto screen = newScreen();
  screen->drawCircle(160, -1000, 1100, 1);  // vertical radius 915: the arc's bottom at y -85
  EXPECT_TRUE(litPixels(*screen).empty());
  // The first circle left nothing behind, so the same screen can be used again. The rows just
  // above and below the arc are checked to show that the outline is one pixel thick at its lowest
  // point.
  screen->drawCircle(160, -800, 1100, 1);  // the bottom now at y 115
  EXPECT_EQ(screen->pixel(160, 115), 1);
  EXPECT_EQ(screen->pixel(160, 114), 0);
  EXPECT_EQ(screen->pixel(160, 116), 0);
}

TEST(ScreenCircle, UnusableRadiusDrawsNothing) {
  // NaN compares false with everything, so a test such as r > limit lets it through, and
  // converting NaN or infinity to an int is undefined behaviour. The radius has to be rejected
  // before either happens.
  const float radii[] = {std::nanf(""), std::numeric_limits<float>::infinity()};
  for (float r : radii) {
    const auto screen = newScreen();
    screen->drawCircle(100, 100, r, 1);
    EXPECT_TRUE(litPixels(*screen).empty()) << r;
  }
}

// --- Saved rectangles -------------------------------------------------------------------------

void paintPattern(Screen& screen) {
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      // The values run from 1 to 251, so they fit a byte and none is 0; a saved 0 can then only
      // stand for a place off the screen. One step right adds 7 and one step down adds 13, modulo
      // 251, so a copy that is shifted or has its axes exchanged shows up. Pixel (40, 30) gets 670
      // % 251 + 1 = 169.
      screen.fillBox(x, y, x, y, (x * 7 + y * 13) % 251 + 1);
    }
  }
}

TEST(ScreenRect, SaveAndRestoreRoundTrip) {
  const auto screen = newScreen();
  paintPattern(*screen);
  SavedRect saved;
  // Both corners belong to the rectangle, so the width is 55 - 40 + 1 = 16. Pixels are stored row
  // by row from the top left, which puts the bottom right one at 15 * 16 + 15 = 255.
  screen->saveRect(40, 30, 55, 45, saved);
  EXPECT_EQ(saved.width, 16);
  EXPECT_EQ(saved.height, 16);
  ASSERT_EQ(saved.pixels.size(), 256u);
  EXPECT_EQ(saved.pixels[0], screen->pixel(40, 30));
  EXPECT_EQ(saved.pixels[255], screen->pixel(55, 45));

  SavedRect swapped;
  // Corners given in the opposite order must yield the same pixels in the same order, not a
  // mirrored copy.
  screen->saveRect(55, 45, 40, 30, swapped);
  EXPECT_EQ(swapped.pixels, saved.pixels);

  const auto target = newScreen();
  ASSERT_TRUE(target->restoreRect(100, 120, saved));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(target->pixel(100 + x, 120 + y), screen->pixel(40 + x, 30 + y)) << x << "," << y;
    }
  }
  // As the pattern contains no 0, exactly 256 lit pixels mean that nothing was written outside the
  // target rectangle.
  EXPECT_EQ(litPixels(*target).size(), 256u);
}

TEST(ScreenRect, OffScreenPixelsSaveAsZero) {
  const auto screen = newScreen();
  paintPattern(*screen);
  SavedRect saved;
  // The rectangle covers x -2 to 1 and y -1 to 1. Its first row and the first two columns of the
  // other rows lie outside, yet they keep their places in the buffer, so the position of a saved
  // pixel does not depend on clipping.
  screen->saveRect(-2, -1, 1, 1, saved);
  ASSERT_EQ(saved.width, 4);
  ASSERT_EQ(saved.height, 3);
  const std::vector<std::uint8_t> expected = {
      0,
      0,
      0,
      0,  //
      0,
      0,
      screen->pixel(0, 0),
      screen->pixel(1, 0),  //
      0,
      0,
      screen->pixel(0, 1),
      screen->pixel(1, 1),
  };
  EXPECT_EQ(saved.pixels, expected);
}

TEST(ScreenRect, SavingAgainReusesTheBuffer) {
  const auto screen = newScreen();
  SavedRect saved;
  screen->saveRect(0, 0, 15, 15, saved);
  // The first save sizes the buffer for 256 pixels. The later ones have the same size, so the
  // vector needs no new memory and its address must stay the same; a save that built a new vector
  // would move it.
  const std::uint8_t* buffer = saved.pixels.data();
  for (int step = 0; step < 50; ++step) screen->saveRect(step, 10, step + 15, 25, saved);
  EXPECT_EQ(saved.pixels.data(), buffer);
}

TEST(ScreenRect, RestoreRefusesToLeaveTheScreen) {
  struct Case {
    std::string name;
    int x, y;
    bool accepted;
  };
  // The saved block is 16 by 16, so the last positions that fit are 320 - 16 = 304 and 200 - 16 =
  // 184. At kMax, x plus the width overflows an int, so the bounds check has to be arranged to
  // avoid that sum.
  const Case cases[] = {
      {"top left corner", 0, 0, true},
      {"bottom right corner", 304, 184, true},
      {"past the left edge", -1, 10, false},
      {"past the top edge", 10, -1, false},
      {"past the right edge", 305, 10, false},
      {"past the bottom edge", 10, 185, false},
      {"past the bottom right", 305, 185, false},
      {"far away", kMax, kMax, false},
      {"far before", kMin, kMin, false},
  };
  SavedRect saved;
  const auto source = newScreen();
  source->fillBox(0, 0, 15, 15, 3);
  source->saveRect(0, 0, 15, 15, saved);
  for (const Case& c : cases) {
    const auto screen = newScreen();
    const auto before = screen->version();
    EXPECT_EQ(screen->restoreRect(c.x, c.y, saved), c.accepted) << c.name;
    // A refused restore must leave no partial copy: either the whole block of 256 pixels arrives
    // or the screen stays blank.
    EXPECT_EQ(litPixels(*screen).size(), c.accepted ? 256u : 0u) << c.name;
    if (!c.accepted) {
      // The version must stand still too, since nothing in the picture changed.
      EXPECT_EQ(screen->version(), before) << c.name;
    }
  }
}

TEST(ScreenRect, RestoreRefusesBuffersItCannotUse) {
  struct Case {
    std::string name;
    SavedRect saved;
  };
  // A 4 by 4 rectangle needs 16 pixels and the second case has 15, so trusting its size would read
  // past the end of the vector.
  const std::vector<Case> cases = {
      {"never filled", {}},
      {"pixels missing", {4, 4, std::vector<std::uint8_t>(15, 1)}},
      {"wider than the screen", {321, 1, std::vector<std::uint8_t>(321, 1)}},
  };
  for (const Case& c : cases) {
    const auto screen = newScreen();
    EXPECT_FALSE(screen->restoreRect(0, 0, c.saved)) << c.name;
    EXPECT_TRUE(litPixels(*screen).empty()) << c.name;
  }
  // Saving more than the screen keeps the size, and restoring it is refused.
  const auto screen = newScreen();
  SavedRect huge;
  // The true width here is 2 to the power 32, too large for an int, so no exact width is expected.
  // The height is an ordinary 10 - 0 + 1 = 11.
  screen->saveRect(kMin, 0, kMax, 10, huge);
  EXPECT_EQ(huge.height, 11);
  EXPECT_FALSE(screen->restoreRect(0, 0, huge));
}

// --- Text -------------------------------------------------------------------------------------

// The colour of each pixel of a text cell as the glyph of `code` in `ink` on colour 0 gives it.
::testing::AssertionResult cellShows(const Screen& screen, int row, int column, std::uint8_t code,
                                     int ink) {
  // The result carries a message, so EXPECT_TRUE reports the first wrong pixel of the cell and not
  // just a false value.
  const Glyph& glyph = kFontCp437[code];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a glyph row is its leftmost pixel, hence 0x80 shifted right by x.
      const int expected = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0 ? ink : 0;
      // Text positions start at 1 and cells are 8 by 8 pixels, so the cell in row 3, column 5
      // begins at pixel (32, 16).
      const int shown = screen.pixel((column - 1) * 8 + x, (row - 1) * 8 + y);
      if (shown != expected) {
        return ::testing::AssertionFailure()
               << "cell " << row << "," << column << " pixel " << x << "," << y << " is " << shown
               << ", expected " << expected;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ScreenText, GlyphFillsItsWholeCell) {
  const auto screen = newScreen();
  // The coloured ground shows that printing also writes the unlit part of a cell: cellShows
  // expects 0 there, not the 4 that was below.
  screen->fillBox(0, 0, 319, 199, 4);
  screen->setTextColour(14);
  screen->setCursor(3, 5);
  screen->printText("A\x02", false);
  EXPECT_TRUE(cellShows(*screen, 3, 5, 'A', 14));
  EXPECT_TRUE(cellShows(*screen, 3, 6, 2, 14));
  EXPECT_EQ(screen->pixel(8 * 4 - 1, 16), 4);  // the cell before is untouched
  EXPECT_EQ(screen->pixel(8 * 6, 16), 4);      // and the one after
  EXPECT_EQ(screen->cursorRow(), 3);
  EXPECT_EQ(screen->cursorColumn(), 7);
}

TEST(ScreenText, CursorMovesWrapsAndEndsLines) {
  struct Case {
    std::string name;
    int row, column;
    std::string text;
    bool lineEnd;
    int endRow, endColumn;
  };
  // The cursor wraps as soon as column 40 has been printed, without waiting for the next
  // character. So "a" at row 2, column 40 moves to row 3, column 1, and its line end then goes on
  // to row 4. "ab" from column 38 stops at column 40 because that cell is still free.
  const Case cases[] = {
      {"one character", 1, 1, "x", false, 1, 2},
      {"nothing printed", 4, 9, "", false, 4, 9},
      {"line end alone", 4, 9, "", true, 5, 1},
      {"text and line end", 4, 9, "abc", true, 5, 1},
      {"to the last column", 2, 38, "ab", false, 2, 40},
      {"past the last column", 2, 39, "abc", false, 3, 2},
      {"last column then line end", 2, 40, "a", true, 4, 1},
  };
  for (const Case& c : cases) {
    const auto screen = newScreen();
    screen->setCursor(c.row, c.column);
    screen->printText(c.text, c.lineEnd);
    EXPECT_EQ(screen->cursorRow(), c.endRow) << c.name;
    EXPECT_EQ(screen->cursorColumn(), c.endColumn) << c.name;
  }
  const auto screen = newScreen();
  screen->setCursor(2, 39);
  screen->printText("abc", false);
  EXPECT_TRUE(cellShows(*screen, 2, 39, 'a', 15));
  EXPECT_TRUE(cellShows(*screen, 2, 40, 'b', 15));
  EXPECT_TRUE(cellShows(*screen, 3, 1, 'c', 15));
}

TEST(ScreenText, MovingBelowTheLastRowScrolls) {
  struct Case {
    std::string name;
    int column;
    std::string text;
    bool lineEnd;
    int endColumn;
    int markColumn;  // where "Z", printed first at row 25, stands on row 24 after the scroll
  };
  // Filling the last cell of row 25 scrolls at once, even with no line end. In "Z12" from column
  // 39, Z and 1 fill the row, the scroll lifts them to row 24, and 2 lands in row 25, column 1.
  const Case cases[] = {
      {"line end on the last row", 1, "Z", true, 1, 1},
      {"wrap past the last cell", 40, "Z", false, 1, 40},
      {"wrap and carry on", 39, "Z12", false, 2, 39},
  };
  for (const Case& c : cases) {
    const auto screen = newScreen();
    screen->fillBox(0, 0, 319, 7, 5);   // text row 1 scrolls away
    screen->fillBox(0, 8, 319, 15, 6);  // text row 2 becomes row 1
    screen->setCursor(25, c.column);
    screen->printText(c.text, c.lineEnd);
    EXPECT_EQ(screen->cursorRow(), 25) << c.name;
    EXPECT_EQ(screen->cursorColumn(), c.endColumn) << c.name;
    EXPECT_EQ(screen->pixel(0, 0), 6) << c.name;
    EXPECT_EQ(screen->pixel(319, 7), 6) << c.name;
    // Pixel row 8 now holds the former text row 3, which was blank. A copy that left the old row 2
    // in place would show 6 here.
    EXPECT_EQ(screen->pixel(0, 8), 0) << c.name;
    EXPECT_TRUE(cellShows(*screen, 24, c.markColumn, 'Z', 15)) << c.name;
    if (c.text.size() == 1) {
      for (int column = 1; column <= 40; ++column) {
        // With ink 0 each pixel of the cell is expected to be 0 whatever the glyph looks like, so
        // this tests that the new bottom row is blank.
        EXPECT_TRUE(cellShows(*screen, 25, column, ' ', 0)) << c.name << " column " << column;
      }
    } else {
      EXPECT_TRUE(cellShows(*screen, 25, 1, '2', 15)) << c.name;
    }
  }
}

TEST(ScreenText, TabToPrintsSpacesUpToItsColumn) {
  struct Case {
    std::string name;
    int column, tab;
    int endRow, endColumn;
    int firstBlank, lastBlank;  // blanked cells on the end row; 0 for none
  };
  // A column beyond 40 is brought into range first: 45 becomes 5, and the cursor stays on row 10.
  // A target left of the cursor is reached on the next row, blanking that row from column 1, while
  // a target equal to the cursor prints nothing.
  const Case cases[] = {
      {"before the column", 5, 11, 10, 11, 5, 10},    {"at the column", 11, 11, 10, 11, 0, 0},
      {"past the column", 12, 11, 11, 11, 1, 10},     {"to the last column", 1, 40, 10, 40, 1, 39},
      {"beyond the last column", 1, 45, 10, 5, 1, 4},
  };
  for (const Case& c : cases) {
    const auto screen = newScreen();
    screen->fillBox(0, 0, 319, 199, 3);
    screen->setCursor(10, c.column);
    screen->tabTo(c.tab);
    EXPECT_EQ(screen->cursorRow(), c.endRow) << c.name;
    EXPECT_EQ(screen->cursorColumn(), c.endColumn) << c.name;
    for (int column = 1; column <= 40; ++column) {
      const bool blank = c.firstBlank != 0 && column >= c.firstBlank && column <= c.lastBlank;
      const int x = (column - 1) * 8, y = (c.endRow - 1) * 8;
      // One pixel inside each cell is enough to tell a printed space, 0, from the ground colour 3.
      EXPECT_EQ(screen->pixel(x + 3, y + 3), blank ? 0 : 3) << c.name << " column " << column;
    }
  }
}

TEST(ScreenText, OpenAndClear) {
  const auto screen = newScreen();
  screen->fillBox(0, 0, 319, 199, 9);
  screen->setPaletteEntry(9, 1, 2, 3);
  screen->setDisplayStart(1);
  screen->setTextColour(4);
  screen->setCursor(7, 8);
  screen->clear();
  EXPECT_TRUE(litPixels(*screen).empty());
  EXPECT_EQ(screen->cursorRow(), 1);
  EXPECT_EQ(screen->cursorColumn(), 1);
  EXPECT_EQ(screen->textColour(), 4);
  EXPECT_EQ(screen->paletteEntry(9), (Rgb6{1, 2, 3}));
  EXPECT_EQ(screen->displayStart(), 1);

  // clear has already blanked the picture and sent the cursor home, so both are disturbed again;
  // otherwise the checks after open would pass without open doing anything.
  screen->fillBox(0, 0, 319, 199, 9);
  screen->setCursor(7, 8);
  screen->open();
  EXPECT_TRUE(litPixels(*screen).empty());
  EXPECT_EQ(screen->cursorRow(), 1);
  EXPECT_EQ(screen->cursorColumn(), 1);
  EXPECT_EQ(screen->textColour(), 15);
  EXPECT_EQ(screen->paletteEntry(9), defaultPalette()[9]);
  EXPECT_EQ(screen->displayStart(), 0);
}

// --- Display start ----------------------------------------------------------------------------

TEST(ScreenDisplayStart, ShiftsTheShownPictureFourPixelsPerUnit) {
  // Memory acts as one run of 64000 pixels, and shown pixel i is memory pixel i + 4. Pixel (0, 1)
  // has index 320 and so appears at 316 in row 0, while (4, 1), index 324, appears at 320, the
  // start of row 1. The last pixel, 63999, moves to 63995, which is (315, 199).
  const auto screen = newScreen();
  // Colours that render to distinct values, at the places the shift moves across row ends.
  screen->fillBox(4, 0, 4, 0, 1);           // shown at the top left
  screen->fillBox(3, 0, 3, 0, 2);           // scrolled out of sight
  screen->fillBox(0, 1, 0, 1, 3);           // shown at the right end of row 0
  screen->fillBox(3, 1, 3, 1, 4);           // shown at the last pixel of row 0
  screen->fillBox(4, 1, 4, 1, 5);           // shown at the start of row 1
  screen->fillBox(319, 199, 319, 199, 14);  // shown 4 pixels to its left
  screen->fillBox(316, 199, 318, 199, 15);
  screen->setDisplayStart(1);

  std::vector<std::uint32_t> out(Screen::kWidth * Screen::kHeight);
  screen->renderRgb(std::span<std::uint32_t, Screen::kWidth * Screen::kHeight>(out));
  const auto shown = [&](int x, int y) { return out[static_cast<std::size_t>(y * 320 + x)]; };
  const auto rgb = [&](int colour) {
    const Rgb6 c = screen->paletteEntry(colour);
    // Adding 31, about half of 63, before the division rounds to the nearest value.
    return std::uint32_t((c.r * 255 + 31) / 63) << 16 | std::uint32_t((c.g * 255 + 31) / 63) << 8 |
           std::uint32_t((c.b * 255 + 31) / 63);
  };
  EXPECT_EQ(shown(0, 0), rgb(1));
  EXPECT_EQ(shown(316, 0), rgb(3));
  EXPECT_EQ(shown(319, 0), rgb(4));
  EXPECT_EQ(shown(0, 1), rgb(5));
  EXPECT_EQ(shown(315, 199), rgb(14));
  EXPECT_EQ(shown(312, 199), rgb(15));
  // The last four places would read beyond the end of memory and show colour 0. If the picture
  // wrapped round, pixel (3, 0) would turn up at (319, 199), which the search for colour 2 also
  // rules out.
  for (int x = 316; x < 320; ++x) EXPECT_EQ(shown(x, 199), rgb(0)) << x;
  for (std::uint32_t c : out) EXPECT_NE(c, rgb(2));

  // The pixels themselves stay where they were drawn.
  EXPECT_EQ(screen->pixel(4, 0), 1);
  EXPECT_EQ(screen->pixel(319, 199), 14);

  screen->setDisplayStart(0);
  screen->renderRgb(std::span<std::uint32_t, Screen::kWidth * Screen::kHeight>(out));
  EXPECT_EQ(shown(4, 0), rgb(1));
  EXPECT_EQ(shown(319, 199), rgb(14));
}

TEST(ScreenDisplayStart, StartPastThePictureShowsColourZero) {
  const auto screen = newScreen();
  screen->fillBox(0, 0, 319, 199, 15);
  // The start is 65535 * 4 = 262140 pixels in, far past the 64000 there are. The screen is filled
  // with white so that one pixel read from it by mistake would stand out.
  screen->setDisplayStart(0xFFFF);
  std::vector<std::uint32_t> out(Screen::kWidth * Screen::kHeight);
  screen->renderRgb(std::span<std::uint32_t, Screen::kWidth * Screen::kHeight>(out));
  for (std::uint32_t c : out) ASSERT_EQ(c, 0u);
}

// --- Version ----------------------------------------------------------------------------------

TEST(ScreenVersion, EveryChangeOfThePictureCounts) {
  struct Case {
    std::string name;
    std::function<void(Screen&)> change;
  };
  // Each action must raise the version, by one or more. The palette case sets a colour that
  // differs from the default of register 2, because writing the same value again alters no row, as
  // the next test shows.
  const std::vector<Case> cases = {
      {"open", [](Screen& s) { s.open(); }},
      {"clear", [](Screen& s) { s.clear(); }},
      {"line", [](Screen& s) { s.drawLine(0, 0, 5, 5, 1); }},
      {"box", [](Screen& s) { s.drawBox(0, 0, 5, 5, 1); }},
      {"filled box", [](Screen& s) { s.fillBox(0, 0, 5, 5, 1); }},
      {"circle", [](Screen& s) { s.drawCircle(9, 9, 2, 1); }},
      {"restore",
       [](Screen& s) {
         s.restoreRect(0, 0, SavedRect{1, 1, {7}});
       }},
      {"text", [](Screen& s) { s.printText("a", false); }},
      {"tab", [](Screen& s) { s.tabTo(5); }},
      {"palette", [](Screen& s) { s.setPaletteEntry(2, 63, 63, 63); }},
      {"display start", [](Screen& s) { s.setDisplayStart(1); }},
  };
  for (const Case& c : cases) {
    const auto screen = newScreen();
    const auto before = screen->version();
    c.change(*screen);
    EXPECT_GT(screen->version(), before) << c.name;
  }
}

// Each change names the shown rows it may alter, so that a window redraws only those; every other
// row reads as unchanged. A change of the whole picture names every row.
TEST(ScreenVersion, ChangedRowsAreThoseTheChangeTouched) {
  struct Case {
    std::string name;
    std::function<void(Screen&)> change;
    int first, last;  // the rows named, -1 for none
  };
  // The rows are worked out after sorting and clipping: the line goes upwards from 30 to 20, and
  // the box from -5 to 3 begins at row 0. Text row 3 covers pixel rows 16 to 23, and the line end
  // on row 25 scrolls, which touches the whole picture.
  const std::vector<Case> cases = {
      {"line", [](Screen& s) { s.drawLine(0, 30, 5, 20, 1); }, 20, 30},
      {"box off the top", [](Screen& s) { s.drawBox(0, -5, 5, 3, 1); }, 0, 3},
      {"filled box", [](Screen& s) { s.fillBox(0, 50, 319, 52, 1); }, 50, 52},
      {"circle", [](Screen& s) { s.drawCircle(9, 100, 2, 1); }, 98, 102},
      {"restore",
       [](Screen& s) {
         s.restoreRect(0, 7, SavedRect{1, 2, {7, 7}});
       },
       7, 8},
      {"text in row 3", [](Screen& s) { s.setCursor(3, 1), s.printText("ab", false); }, 16, 23},
      {"text scrolls", [](Screen& s) { s.setCursor(25, 1), s.printText("a", true); }, 0, 199},
      {"palette", [](Screen& s) { s.setPaletteEntry(2, 63, 63, 63); }, 0, 199},
      {"same palette", [](Screen& s) { s.setPaletteEntry(2, 0, 42, 0); }, -1, -1},
      {"display start", [](Screen& s) { s.setDisplayStart(1); }, 0, 199},
      {"a box off the screen", [](Screen& s) { s.fillBox(0, 300, 5, 400, 1); }, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto screen = newScreen();
    const auto before = screen->version();
    c.change(*screen);
    const Screen::Rows rows = screen->shownRowsChangedSince(before);
    for (int y = 0; y < Screen::kHeight; ++y) {
      // With both limits at -1 the condition is false for the whole range of y, so those cases
      // expect no changed row.
      EXPECT_EQ(rows[static_cast<std::size_t>(y)], y >= c.first && y <= c.last) << "row " << y;
    }
    EXPECT_TRUE(screen->shownRowsChangedSince(screen->version()).none());
  }
}

// With the display start moved on, a shown row takes its pixels from two rows of memory.
TEST(ScreenVersion, ChangedRowsFollowTheDisplayStart) {
  const auto screen = newScreen();
  screen->setDisplayStart(10);  // 40 pixels on: shown row y is memory rows y and y + 1
  // The version is read after the display start has moved, since that change by itself would name
  // all 200 rows.
  const auto before = screen->version();
  screen->fillBox(0, 60, 3, 60, 9);
  const Screen::Rows rows = screen->shownRowsChangedSince(before);
  // Memory row 60 begins at index 19200, which is shown at 19160, or (280, 59). Shown row 60
  // starts at memory column 40 and so does not display the box, yet it is named because changes
  // are tracked by whole memory rows.
  EXPECT_TRUE(rows[59]);
  EXPECT_TRUE(rows[60]);
  EXPECT_EQ(rows.count(), 2u);
}

// --- Text dump --------------------------------------------------------------------------------

std::vector<std::string> dumpRows(const Screen& screen) {
  std::vector<std::string> rows;
  const std::string dump = screen.textDump();
  std::size_t start = 0;
  // Each pass takes one line without its line end and goes on just behind it; end gets its value
  // in the condition, before the body reads it.
  for (std::size_t end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1) {
    rows.push_back(dump.substr(start, end - start));
  }
  // After the last line end start equals the length of the dump. Leftover text without a line end
  // would make the two differ.
  EXPECT_EQ(start, dump.size()) << "the dump must end with a line end";
  return rows;
}

TEST(ScreenTextDump, BlankScreenIsTwentyFiveRowsOfSpaces) {
  const auto screen = newScreen();
  EXPECT_EQ(dumpRows(*screen), std::vector<std::string>(25, std::string(40, ' ')));
}

TEST(ScreenTextDump, RecognisesPrintedTextInAnyColour) {
  const auto screen = newScreen();
  screen->setTextColour(14);
  screen->setCursor(1, 1);
  screen->printText("Hello, World 0123!", false);
  screen->setTextColour(2);
  screen->setCursor(12, 14);
  // A space follows the first \x02 because a hexadecimal escape takes in as many hex digits as it
  // finds: directly before the B of "Buh" it would read \x02B.
  screen->printText("\x02 Buh-Bye! \x02", false);
  screen->setTextColour(200);
  screen->setCursor(25, 31);
  // Nine characters from column 31 end at column 39 and leave the cursor on column 40. A tenth
  // would fill the last cell, scroll the screen and move the other two texts up a row.
  screen->printText("\xDB\xB0|~{}\xE1\xC4\xFE", false);
  const auto rows = dumpRows(*screen);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "Hello, World 0123!" + std::string(22, ' '));
  // Code 2 comes out as a Unicode character of several bytes in UTF-8, so a dumped row can be
  // longer than 40 bytes although it stands for 40 cells.
  EXPECT_EQ(rows[11], std::string(13, ' ') + "\u263B Buh-Bye! \u263B" + std::string(15, ' '));
  EXPECT_EQ(rows[24], std::string(30, ' ') + "\u2588\u2591|~{}\u00DF\u2500\u25A0 ");
}

TEST(ScreenTextDump, UnrecognisedCellsShowAQuestionMark) {
  struct Case {
    std::string name;
    std::function<void(Screen&)> draw;
  };
  const std::vector<Case> cases = {
      {"two colours in one cell",
       [](Screen& s) {
         s.fillBox(0, 0, 3, 7, 1);
         s.fillBox(4, 0, 7, 7, 2);
       }},
      {"a pattern of no glyph", [](Screen& s) { s.drawLine(0, 0, 7, 7, 3); }},
      {"a glyph with a stray pixel",
       [](Screen& s) {
         s.fillBox(0, 0, 7, 7, 4);
         s.setTextColour(4);
         s.printText("A", false);
         // The extra pixel has the same colour as the ink, so the cell still holds one ink colour
         // and just its shape fails to match a glyph.
         s.fillBox(0, 0, 0, 0, 4);
       }},
  };
  for (const Case& c : cases) {
    const auto screen = newScreen();
    c.draw(*screen);
    EXPECT_EQ(dumpRows(*screen)[0], "?" + std::string(39, ' ')) << c.name;
  }
}

TEST(ScreenTextDump, ReadsTheShownPicture) {
  const auto screen = newScreen();
  // Column 1 stays empty in both rows for a reason: with this shift, the last shown column comes
  // from column 1 of memory one pixel row further down, so a letter there would appear at the
  // right edge, one pixel too high to be recognised.
  screen->setCursor(1, 2);
  screen->printText("Hello", false);
  screen->setCursor(2, 3);
  screen->printText("W", false);
  screen->setDisplayStart(2);  // 8 pixels: one text cell to the left
  const auto rows = dumpRows(*screen);
  EXPECT_EQ(rows[0], "Hello" + std::string(35, ' '));
  EXPECT_EQ(rows[1], " W" + std::string(38, ' '));
}

}  // namespace
}  // namespace hoplark
