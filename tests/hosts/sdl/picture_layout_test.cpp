/*
 * Checks where the 320x200 picture lands in a window, first by a table of worked sizes, then by a
 * sweep over many sizes. The table pins exact rectangles and multiples for the smooth and the
 * whole-number fit. The sweep tests the rule behind the whole-number fit at 4:3.
 */
#include "hosts/sdl/picture_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace hoplark {
namespace {

struct LayoutCase {
  const char* name;
  int width, height;
  bool aspect, integerScale;
  SDL_Rect place;
  // Expected for the smooth fit too, rounded down: 720 / 200 is 3.6 and gives 3.
  int across, down;
};

TEST(PictureLayout, PlacesThePictureAndNamesItsWholeMultiples) {
  // Space left over is halved: 640x400 in 960x720 leaves 320 each way, so the picture starts at
  // 160, 160.
  const LayoutCase cases[] = {
      {"4:3 filling the default window", 960, 720, true, false, {0, 0, 960, 720}, 3, 3},
      {"4:3 letterboxed left and right", 800, 480, true, false, {80, 0, 640, 480}, 2, 2},
      {"square pixels filling", 640, 400, false, false, {0, 0, 640, 400}, 2, 2},
      {"whole: 3x4 too tall, so 2x2", 960, 720, true, true, {160, 160, 640, 400}, 2, 2},
      {"whole: 3x4 exactly", 960, 800, true, true, {0, 0, 960, 800}, 3, 4},
      {"whole: 5x6 is exactly 4:3", 1600, 1200, true, true, {0, 0, 1600, 1200}, 5, 6},
      {"whole: 4x5 in 1920x1080", 1920, 1080, true, true, {320, 40, 1280, 1000}, 4, 5},
      {"whole: 4x5 in 1280x1024", 1280, 1024, true, true, {0, 12, 1280, 1000}, 4, 5},
      {"whole: 6x7 in 2560x1440", 2560, 1440, true, true, {320, 20, 1920, 1400}, 6, 7},
      {"whole: 1x1 in 320x240", 320, 240, true, true, {0, 20, 320, 200}, 1, 1},
      {"whole square: 5x5 in 1920x1080", 1920, 1080, false, true, {160, 40, 1600, 1000}, 5, 5},
      {"whole square: 2x2 in 700x500", 700, 500, false, true, {30, 50, 640, 400}, 2, 2},
      {"whole, too small: smooth fit", 200, 150, true, true, {0, 0, 200, 150}, 1, 1},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureLayout layout = pictureLayout(c.width, c.height, c.aspect, c.integerScale);
    EXPECT_EQ(layout.place.x, c.place.x);
    EXPECT_EQ(layout.place.y, c.place.y);
    EXPECT_EQ(layout.place.w, c.place.w);
    EXPECT_EQ(layout.place.h, c.place.h);
    EXPECT_EQ(layout.multipleAcross, c.across);
    EXPECT_EQ(layout.multipleDown, c.down);
  }
}

// At 4:3 the whole multiples always keep each pixel as near 1.2 times as tall as wide as whole
// numbers allow, and are the largest that fit.
TEST(PictureLayout, WholeMultiplesAtFourToThreeAreTheNearestPairThatFits) {
  // The sweep starts at 320x200, where 1x1 just fits; in a smaller window the smooth fit takes
  // over and the width is no longer 320 * a.
  for (int width = 320; width <= 3840; width += 97) {
    for (int height = 200; height <= 2400; height += 89) {
      const PictureLayout l = pictureLayout(width, height, true, true);
      const int a = l.multipleAcross, d = l.multipleDown;
      ASSERT_EQ(l.place.w, 320 * a);
      ASSERT_EQ(l.place.h, 200 * d);
      ASSERT_LE(l.place.w, width);
      ASSERT_LE(l.place.h, height);
      // Scaled by ten to stay in integers: for a = 4 the target is 48, so 5 down (50) beats 4
      // (40). Counts from 3 * a up lie farther off still.
      for (int other = 1; other < 3 * a; ++other) {
        ASSERT_LE(std::abs(10 * d - 12 * a), std::abs(10 * other - 12 * a)) << a << "x" << other;
      }
      // The next pair must overflow in at least one direction: in 960x720, 3 across fits but its 4
      // down needs 800.
      ASSERT_TRUE(320 * (a + 1) > width || 200 * wholeMultipleDown(a + 1) > height)
          << width << "x" << height;
    }
  }
}

}  // namespace
}  // namespace hoplark
