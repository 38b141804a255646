#pragma once
// The 320x200 picture of 256 indexed colours with its 40x25 text grid, colour registers and
// display start. Integer coordinates only: the Machine rounds the game's reals before calling.

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "machine/saved_rect.h"

namespace hoplark {

struct Rgb6 {
  std::uint8_t r = 0, g = 0, b = 0;  // 0..63 each
  bool operator==(const Rgb6&) const = default;
};

class Screen {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kColumns = 40;
  static constexpr int kRows = 25;

  Screen();

  // Every pixel 0, the default VGA palette, display start 0, cursor at row 1 column 1, colour 15.
  void open();
  // Every pixel 0, cursor at row 1 column 1.
  void clear();

  // Both end points included; clipped to the screen.
  void drawLine(int x1, int y1, int x2, int y2, int colour);
  // Outline / filled rectangle with these opposite corners, in either order; clipped.
  void drawBox(int x1, int y1, int x2, int y2, int colour);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  // Outline with horizontal radius r and vertical radius r x 213/256; clipped.
  void drawCircle(int cx, int cy, float r, int colour);

  // Copies the rectangle (corners in either order) into `out`; pixels off the screen read 0.
  void saveRect(int x1, int y1, int x2, int y2, SavedRect& out) const;
  // Writes `saved` back with its top-left corner at (x, y). Returns false, writing nothing, when
  // any corner of the rectangle would fall outside the screen.
  bool restoreRect(int x, int y, const SavedRect& saved);

  // Text: cells of 8x8 pixels; rows 1..25, columns 1..40.
  void setTextColour(int colour);
  int textColour() const { return textColour_; }
  void setCursorRow(int row);
  void setCursor(int row, int column);
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  // Each character (a code page 437 byte) fills its cell: glyph pixels in the text colour, the
  // rest colour 0, and moves the cursor one column, wrapping past column 40. A line end sends the
  // cursor to column 1 of the next row. Moving below row 25 scrolls the picture up one text row.
  void printText(std::string_view text, bool lineEnd);
  // Prints spaces up to column n; from a column past n it first goes to the next row.
  void tabTo(int column);

  // Colour registers and display start (4 pixels per unit).
  void setPaletteEntry(int index, int r, int g, int b);
  Rgb6 paletteEntry(int index) const { return palette_[index & 255]; }
  void setDisplayStart(int address);
  int displayStart() const { return displayStart_; }

  std::uint8_t pixel(int x, int y) const { return pixels_[y * kWidth + x]; }
  std::span<const std::uint8_t> pixels() const { return pixels_; }

  // Counts every change that can alter the shown picture (pixels, palette, display start).
  std::uint64_t version() const { return version_; }
  // The rows of the shown picture that may differ from what they showed at `version`: a window
  // redraws only these. A palette or display start change counts for every row.
  using Rows = std::bitset<kHeight>;
  Rows shownRowsChangedSince(std::uint64_t version) const;

  // The picture as shown: palette and display start applied, 0xRRGGBB per pixel, row by row.
  void renderRgb(std::span<std::uint32_t, kWidth * kHeight> out) const;
  // The same for the given rows only, leaving the others of `out` as they are.
  void renderRgbRows(std::span<std::uint32_t, kWidth * kHeight> out, const Rows& rows) const;

  // The 25 text rows of the shown picture, 40 characters each, each ended by '\n', in UTF-8:
  // each cell matched against the font in any colour on colour 0; blank cells as spaces,
  // cells that match no glyph as '?'.
  std::string textDump() const;

 private:
  void putGlyph(std::uint8_t code);
  void newLine();
  void scrollUp();
  void horizontalSpan(int y, int xa, int xb, std::uint8_t colour);
  void verticalSpan(int x, int ya, int yb, std::uint8_t colour);
  // A change of the pixels of rows top..bottom (clipped), or of the whole picture.
  void touchRows(int top, int bottom);
  void touchAll();
  // After text from row firstRow on: its rows, or every row when it scrolled.
  void touchTextRows(int firstRow);
  // The colour index shown at position `index` (row by row) with the display start applied.
  std::uint8_t shownIndex(int index) const {
    const int at = index + 4 * displayStart_;
    return at < kWidth * kHeight ? pixels_[at] : 0;
  }

  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
  std::array<Rgb6, 256> palette_{};
  int displayStart_ = 0;
  int textColour_ = 15;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::uint64_t version_ = 0;
  std::array<std::uint64_t, kHeight> rowVersion_{};  // the version of each row's last change
  std::uint64_t allVersion_ = 0;                     // of the last change of every row
  bool scrolled_ = false;                            // text scrolled in the running print
};

// The standard VGA default palette of 256 six-bit registers.
const std::array<Rgb6, 256>& defaultPalette();

}  // namespace hoplark
