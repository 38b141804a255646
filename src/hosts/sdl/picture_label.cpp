/*
 * Draws one line of text in a framed box at the middle of the picture. drawLabel sizes the box
 * from the text, and both box and letters are painted through fill, which clips to the screen.
 */
#include "hosts/sdl/picture_label.h"

#include <algorithm>

#include "machine/font.h"

namespace hoplark {

namespace {

constexpr std::uint32_t kInk = 0xFFFFFF;
constexpr std::uint32_t kBox = 0x000000;
constexpr int kGlyph = 8;
constexpr int kPadX = 8, kPadY = 6;  // between the frame and the letters

// Both corners are included, so equal corners paint one pixel.
void fill(ShownPixels picture, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  for (int y = std::max(0, y0); y <= std::min(Screen::kHeight - 1, y1); ++y) {
    for (int x = std::max(0, x0); x <= std::min(Screen::kWidth - 1, x1); ++x) {
      picture[static_cast<std::size_t>(y * Screen::kWidth + x)] = colour;
    }
  }
}

void drawGlyph(ShownPixels picture, int left, int top, std::uint8_t code) {
  const Glyph& glyph = kFontCp437[code];
  for (int row = 0; row < kGlyph; ++row) {
    for (int column = 0; column < kGlyph; ++column) {
      // The highest bit is the leftmost column.
      if ((glyph[static_cast<std::size_t>(row)] >> (7 - column) & 1) != 0) {
        fill(picture, left + column, top + row, left + column, top + row, kInk);
      }
    }
  }
}

}  // namespace

// Text too long for the width is cut. At 320x200, ten letters make a box of 98 by 22 with its
// corner at 111, 89.
void drawLabel(ShownPixels picture, std::string_view text) {
  constexpr int kMostLetters = (Screen::kWidth - 2 * kPadX - 2) / kGlyph;
  const int letters = std::min(static_cast<int>(text.size()), kMostLetters);
  const int width = letters * kGlyph + 2 * kPadX + 2;
  const int height = kGlyph + 2 * kPadY + 2;
  const int left = (Screen::kWidth - width) / 2, top = (Screen::kHeight - height) / 2;
  fill(picture, left, top, left + width - 1, top + height - 1, kInk);
  // One pixel smaller on each side, which leaves the frame.
  fill(picture, left + 1, top + 1, left + width - 2, top + height - 2, kBox);
  for (int i = 0; i < letters; ++i) {
    drawGlyph(picture, left + 1 + kPadX + i * kGlyph, top + 1 + kPadY,
              static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]));
  }
}

}  // namespace hoplark
