// The label a host draws over its copy of the picture: centred, framed, and cut to the picture.

#include "app/picture_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoplark {
namespace {

constexpr std::uint32_t kGrey = 0x555555;  // the picture under the label

// The bounds of the pixels the label changed: left, top, right, bottom; all -1 for none.
std::array<int, 4> labelBox(std::string_view text) {
  std::vector<std::uint32_t> pixels(Screen::kWidth * Screen::kHeight, kGrey);
  drawLabel(ShownPixels(pixels.data(), pixels.size()), text);
  std::array<int, 4> box{-1, -1, -1, -1};
  for (int y = 0; y < Screen::kHeight; ++y) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      if (pixels[static_cast<std::size_t>(y * Screen::kWidth + x)] == kGrey) continue;
      if (box[0] < 0 || x < box[0]) box[0] = x;
      if (box[1] < 0) box[1] = y;
      box[2] = std::max(box[2], x);
      box[3] = y;
    }
  }
  return box;
}

TEST(PictureLabel, CentredFramedAndCutToThePicture) {
  const struct {
    const char* name;
    std::string text;
    std::array<int, 4> box;
  } cases[] = {
      // Six letters of 8 pixels, 8 pixels either side and the frame: 66 x 22, in the middle.
      {"a word", "Paused", {127, 89, 192, 110}},
      {"two lines, as wide as the wider", "Paused\nany key", {123, 85, 196, 114}},
      {"a line wider than the picture is cut", std::string(60, 'W'), {3, 89, 316, 110}},
      {"lines below the picture are left out", std::string(40, '\n'), {151, 1, 168, 198}},
  };
  for (const auto& c : cases) EXPECT_EQ(labelBox(c.text), c.box) << c.name;
}

}  // namespace
}  // namespace hoplark
