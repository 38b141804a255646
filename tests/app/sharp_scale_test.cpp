/*
 * Checks the sharp scaler against a slow reference that works out each window pixel on its own in
 * floating point. The parameterised test draws a noise picture row by row through SharpScaler and
 * compares each pixel with twoPassPixel, using the largest channel difference as the measure. Two
 * further tests look at what lies behind the drawing: scaleTaps, which names the two source rows
 * and the blend weight for each window row, and rowShows, which tells whether a window row depends
 * on a given set of picture rows.
 */
#include "app/sharp_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace hoplark {
namespace {

// The picture as a graphics card draws it: each pixel repeated `across` times across and `down`
// times down, then that stretched to the place with linear filtering at pixel centres, held at
// the edges.
std::uint32_t twoPassPixel(const std::vector<std::uint32_t>& picture, int across, int down,
                           int width, int height, int x, int y) {
  const int enlargedW = Screen::kWidth * across, enlargedH = Screen::kHeight * down;
  const double u = (x + 0.5) * enlargedW / width - 0.5;
  // At 960x720 with 3 by 3, 200 picture rows become 600, so window row 0 maps to 0.5 * 600 / 720 -
  // 0.5, about -0.083. Its upper neighbour is row -1, which the clamp in texel turns into row 0.
  const double v = (y + 0.5) * enlargedH / height - 0.5;
  const auto texel = [&](int tx, int ty) {
    tx = std::clamp(tx, 0, enlargedW - 1);
    ty = std::clamp(ty, 0, enlargedH - 1);
    // The division by `down` has to come before the multiplication by the width: it drops the
    // remainder and so picks the picture row.
    return picture[static_cast<std::size_t>(ty / down * Screen::kWidth + tx / across)];
  };
  // A plain cast would round -0.083 up to 0 and make the fraction negative; floor keeps both
  // fractions from 0 up to 1.
  const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
  const double fx = u - x0, fy = v - y0;
  std::uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const auto channel = [&](int tx, int ty) { return (texel(tx, ty) >> shift) & 255; };
    const double top = channel(x0, y0) * (1 - fx) + channel(x0 + 1, y0) * fx;
    const double bottom = channel(x0, y0 + 1) * (1 - fx) + channel(x0 + 1, y0 + 1) * fx;
    // The four weights add up to 1, so the rounded result stays within 0 to 255 and can't spill
    // into the next channel.
    out |= static_cast<std::uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
  }
  return out;
}

int channelDistance(std::uint32_t a, std::uint32_t b) {
  int worst = 0;
  for (int shift : {16, 8, 0}) {
    // Both channels become int before the subtraction, since an unsigned difference would wrap
    // when b is the larger.
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) -
                                     static_cast<int>((b >> shift) & 255)));
  }
  return worst;
}

struct Place {
  const char* name;
  int width, height, across, down;
  int tolerance = 1;  // 0 where the place is whole multiples: plain copies, nothing blended
};

class SharpScaleTest : public ::testing::TestWithParam<Place> {};

TEST_P(SharpScaleTest, MatchesTheTwoPassPictureWithinItsTolerance) {
  const Place& p = GetParam();
  std::vector<std::uint32_t> picture(Screen::kWidth * Screen::kHeight);
  std::uint32_t seed = 12345;
  for (std::uint32_t& pixel : picture) {
    // Unsigned overflow wraps by definition, so the fixed seed gives the same picture on every
    // run.
    seed = seed * 1664525 + 1013904223;
    // The shift leaves 24 bits, the three channels that are compared, with the top byte zero.
    pixel = seed >> 8;
  }
  const SharpScaler scaler(p.width, p.height, p.across, p.down);
  // Stops the test on a wrong size before drawRow writes into a row buffer of p.width pixels.
  ASSERT_EQ(scaler.width(), p.width);
  ASSERT_EQ(scaler.height(), p.height);
  std::vector<std::uint32_t> row(static_cast<std::size_t>(p.width));
  int worst = 0;
  for (int y = 0; y < p.height; ++y) {
    scaler.drawRow(y, picture, row.data());
    for (int x = 0; x < p.width; ++x) {
      const int d =
          channelDistance(row[static_cast<std::size_t>(x)],
                          twoPassPixel(picture, p.across, p.down, p.width, p.height, x, y));
      worst = std::max(worst, d);
      ASSERT_LE(d, p.tolerance) << "at " << x << "," << y;
    }
  }
  EXPECT_LE(worst, p.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Places, SharpScaleTest,
                         ::testing::Values(Place{"default_960x720", 960, 720, 3, 3},
                                           Place{"scale1_320x240", 320, 240, 1, 1},
                                           Place{"scale2_640x480", 640, 480, 2, 2},
                                           Place{"square_640x400", 640, 400, 2, 2},
                                           Place{"between_800x600", 800, 600, 2, 2},
                                           Place{"large_1280x960", 1280, 960, 4, 4},
                                           Place{"small_160x120", 160, 120, 1, 1},
                                           Place{"whole_3x4_960x800", 960, 800, 3, 4, 0},
                                           Place{"whole_5x6_1600x1200", 1600, 1200, 5, 6, 0}),
                         [](const ::testing::TestParamInfo<Place>& place) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(place.param.name);
                         });

// At the default size each picture row is shown by three or four window rows (counting a blended
// row for the picture row it leans to), and a blend only ever joins neighbouring rows.
TEST(SharpScaleTaps, DefaultSizeGivesEachRowThreeOrFourWindowRows) {
  const std::vector<ScaleTap> taps = scaleTaps(Screen::kHeight, 3, 720);
  std::vector<int> owned(Screen::kHeight, 0);
  int blended = 0;
  for (std::size_t i = 0; i < taps.size(); ++i) {
    const ScaleTap& tap = taps[i];
    if (tap.weight != 0) {
      ++blended;
      EXPECT_EQ(tap.second, tap.first + 1) << "window row " << i;
    }
    // 720 window rows over 200 picture rows is 3.6 each, hence three or four. An even blend,
    // weight 128, counts for the second row.
    ++owned[tap.weight < 128 ? tap.first : tap.second];
  }
  for (int r = 0; r < Screen::kHeight; ++r) {
    EXPECT_GE(owned[static_cast<std::size_t>(r)], 3) << "picture row " << r;
    EXPECT_LE(owned[static_cast<std::size_t>(r)], 4) << "picture row " << r;
  }
  EXPECT_GT(blended, 0);
  EXPECT_LT(blended, 720 / 2) << "most window rows are plain copies";
  // Across, 960 is three times 320: every column is a plain copy.
  for (const ScaleTap& tap : scaleTaps(Screen::kWidth, 3, 960)) EXPECT_EQ(tap.weight, 0);
}

TEST(SharpScaleRows, AWindowRowShowsOnlyThePictureRowsItIsMadeOf) {
  const SharpScaler scaler(960, 720, 3, 3);
  Screen::Rows rows;
  rows.set(100);
  int shown = 0;
  for (int y = 0; y < 720; ++y) {
    if (scaler.rowShows(y, rows)) {
      ++shown;
      // Picture row 100 covers window positions 360 to 363.6, and blending with its neighbours
      // reaches slightly further: by twoPassPixel's mapping, rows 359 to 363. The bounds leave a
      // little room around that.
      EXPECT_GE(y, 355);
      EXPECT_LE(y, 366);
    }
  }
  EXPECT_GE(shown, 3);
  EXPECT_LE(shown, 6);
}

}  // namespace
}  // namespace hoplark
