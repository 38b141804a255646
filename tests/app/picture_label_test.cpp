// The label a host draws over its copy of the picture: centred, framed, and cut to the picture.

#include "app/picture_label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoplark {
namespace {

constexpr std::uint32_t kGrey = 0x555555;  // the picture under the label

// The bounds of the pixels the label changed: left, top, right, bottom; all -1 for none.
std::array<int, 4> labelBox(std::string_view text, LabelPlace place = LabelPlace::Middle) {
  std::vector<std::uint32_t> pixels(Screen::kWidth * Screen::kHeight, kGrey);
  drawLabel(ShownPixels(pixels.data(), pixels.size()), text, place);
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

// A notice stands at the foot of the picture, 4 pixels above its last row.
TEST(PictureLabel, ANoticeStandsAtTheFoot) {
  EXPECT_EQ(labelBox("Paused", LabelPlace::Foot), (std::array<int, 4>{127, 174, 192, 195}));
}

TEST(PictureLabel, LongLinesAreBrokenToFitAfterASlashOrABlank) {
  const struct {
    const char* name;
    std::string text;
    std::string fitted;
  } cases[] = {
      {"short lines stay", "Picture saved as\n/tmp/a.png", "Picture saved as\n/tmp/a.png"},
      {"a path breaks after a slash", "/home/player/Pictures/games/hoplark-20261225-101500.png",
       "/home/player/Pictures/games/\nhoplark-20261225-101500.png"},
      {"a word without a break is cut at the width", std::string(40, 'w'),
       std::string(37, 'w') + "\n" + std::string(3, 'w')},
      {"a break early in the line is not taken", "/" + std::string(45, 'x'),
       "/" + std::string(36, 'x') + "\n" + std::string(9, 'x')},
      {"an empty line stays", "a\n\nb", "a\n\nb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fitted = fitToLabel(c.text);
    EXPECT_EQ(fitted, c.fitted);
    for (std::size_t start = 0, end; start <= fitted.size(); start = end + 1) {
      end = std::min(fitted.find('\n', start), fitted.size());
      EXPECT_LE(end - start, kLabelLetters);
    }
  }
}

}  // namespace
}  // namespace hoplark
