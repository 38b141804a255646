/*
 * Paints a framed box of text into a picture of the screen's size, and breaks long text into lines
 * that fit one. drawLabel splits the text, sizes the box to its longest line, then paints frame,
 * inside and letters in that order, all through fill(), which clips to the picture. It cuts long
 * lines without wrapping them, so a caller that wants them whole passes the text through
 * fitToLabel first.
 */
#include "app/picture_label.h"

#include <algorithm>
#include <vector>

#include "machine/font.h"

namespace hoplark {

namespace {

constexpr std::uint32_t kInk = 0xFFFFFF;
constexpr std::uint32_t kBox = 0x000000;
constexpr int kGlyph = 8;
constexpr int kPadX = 8, kPadY = 6;  // between the frame and the letters
constexpr int kFootMargin = 4;       // below a label at the foot

// Both corners are included, so one pixel is a rectangle with equal corners, as drawGlyph uses it.
// Parts outside the picture are skipped.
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
      // The highest bit is the leftmost pixel: a row of 0x80 inks column 0 only.
      if ((glyph[static_cast<std::size_t>(row)] >> (7 - column) & 1) != 0) {
        fill(picture, left + column, top + row, left + column, top + row, kInk);
      }
    }
  }
}

}  // namespace

void drawLabel(ShownPixels picture, std::string_view text, LabelPlace place) {
  // The 2 is the one-pixel frame on both sides: (320 - 16 - 2) / 8 = 37 letters, and likewise (200
  // - 12 - 2) / 8 = 23 lines.
  constexpr int kMostLetters = (Screen::kWidth - 2 * kPadX - 2) / kGlyph;
  static_assert(kMostLetters == kLabelLetters);
  constexpr int kMostLines = (Screen::kHeight - 2 * kPadY - 2) / kGlyph;
  std::vector<std::string_view> lines;
  // With "<=" an empty text still gives one empty line, and so does the end of a text after a
  // final "\n".
  for (std::size_t start = 0; start <= text.size() && lines.size() < kMostLines;) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, std::min<std::size_t>(end - start, kMostLetters)));
    start = end + 1;
  }
  std::size_t letters = 0;
  for (const std::string_view line : lines) letters = std::max(letters, line.size());
  // "Paused" gives 6 * 8 + 16 + 2 = 66 pixels by 22, so left is 127 and top is 89 in the middle or
  // 174 at the foot.
  const int width = static_cast<int>(letters) * kGlyph + 2 * kPadX + 2;
  const int height = static_cast<int>(lines.size()) * kGlyph + 2 * kPadY + 2;
  const int left = (Screen::kWidth - width) / 2;
  const int top = place == LabelPlace::Middle ? (Screen::kHeight - height) / 2
                                              : Screen::kHeight - height - kFootMargin;
  fill(picture, left, top, left + width - 1, top + height - 1, kInk);
  fill(picture, left + 1, top + 1, left + width - 2, top + height - 2, kBox);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    for (std::size_t i = 0; i < lines[row].size(); ++i) {
      drawGlyph(picture, left + 1 + kPadX + static_cast<int>(i) * kGlyph,
                top + 1 + kPadY + static_cast<int>(row) * kGlyph,
                static_cast<std::uint8_t>(lines[row][i]));
    }
  }
}

std::string fitToLabel(std::string_view text) {
  std::string fitted;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    while (line.size() > kLabelLetters) {
      // After a "/" or a blank in the last third of the width, else at the width.
      std::size_t cut = line.substr(0, kLabelLetters).find_last_of("/ ");
      // The separator stays at the end of its line. It is used from index 23 on (37 * 2 / 3 = 24
      // letters kept); an earlier one would leave the line too short, so the cut falls at 37. A
      // cut is thus never zero and the loop always advances.
      cut = cut != std::string_view::npos && cut + 1 >= kLabelLetters * 2 / 3 ? cut + 1
                                                                              : kLabelLetters;
      fitted.append(line.substr(0, cut)).push_back('\n');
      line.remove_prefix(cut);
    }
    fitted.append(line);
    if (end == text.size()) break;
    fitted.push_back('\n');
    start = end + 1;
  }
  return fitted;
}

}  // namespace hoplark
