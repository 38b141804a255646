#include "machine/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>

#include "machine/font.h"
#include "machine/rounding.h"

namespace hoplark {

namespace {

__extension__ using Wide = __int128;  // the start of a clipped line may need more than 64 bits

constexpr std::uint8_t colourByte(int colour) {
  return static_cast<std::uint8_t>(colour & 255);
}

// The spark, the figure and the text are a few pixels wide: short runs are copied or filled with
// two fixed-size moves that may overlap, sooner than with a call into the C library.
void copyRun(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, n);
  }
}

void fillRun(std::uint8_t* to, std::uint8_t value, std::size_t n) {
  const std::uint64_t eight = value * 0x0101010101010101ULL;
  if (n >= 8 && n <= 16) {
    std::memcpy(to, &eight, 8);
    std::memcpy(to + n - 8, &eight, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, &eight, 4);
    std::memcpy(to + n - 4, &eight, 4);
  } else if (n < 4) {
    for (std::size_t i = 0; i < n; ++i) to[i] = value;
  } else {
    std::memset(to, value, n);
  }
}

// Walks a line along its major axis from `major0` (dMajor >= dMinor >= 0), calling plot(major,
// minor) for the pixels inside [0, majorSize) x [0, minorSize). Step t lies at minor offset
// floor((2 t dMinor + dMajor) / (2 dMajor)): the nearest pixel, halves away from the start. Only
// the steps inside the major range are walked, so a line far off the screen costs nothing.
template <typename Plot>
void traceLine(std::int64_t major0, std::int64_t minor0, std::int64_t dMajor, std::int64_t dMinor,
               int minorStep, int majorSize, int minorSize, Plot plot) {
  const std::int64_t tFirst = std::max<std::int64_t>(0, -major0);
  const std::int64_t tLast = std::min<std::int64_t>(dMajor, majorSize - 1 - major0);
  if (tFirst > tLast) return;
  if (dMajor == 0) {
    if (minor0 >= 0 && minor0 < minorSize) plot(major0, minor0);
    return;
  }
  // A line that starts on the screen (the usual case) needs no wide division to begin.
  std::int64_t offset = 0;
  std::int64_t remainder = dMajor;
  if (tFirst > 0) {
    const Wide numerator = Wide{2} * tFirst * dMinor + dMajor;
    offset = static_cast<std::int64_t>(numerator / (2 * dMajor));
    remainder = static_cast<std::int64_t>(numerator % (2 * dMajor));
  }
  for (std::int64_t t = tFirst; t <= tLast; ++t) {
    const std::int64_t minor = minor0 + minorStep * offset;
    if (minor >= 0 && minor < minorSize) plot(major0 + t, minor);
    remainder += 2 * dMinor;
    if (remainder >= 2 * dMajor) {
      remainder -= 2 * dMajor;
      ++offset;
    }
  }
}

struct GlyphLookup {
  std::unordered_map<std::uint64_t, std::uint8_t> codes;  // the 8 row bytes of a glyph -> code
  std::array<std::string, 256> utf8;
};

// Order of preference among glyphs of the same pattern: printable ASCII, then the upper half,
// then the symbols of the control codes, code 0 last; the lower code first within each.
int preference(int code) {
  if (code >= 0x20 && code < 0x7F) return code;
  if (code >= 0x80) return 0x100 + code;
  if (code > 0) return 0x200 + code;
  return 0x300;
}

std::uint64_t packRows(const Glyph& glyph) {
  std::uint64_t key = 0;
  for (std::uint8_t row : glyph) key = key << 8 | row;
  return key;
}

const GlyphLookup& glyphLookup() {
  static const GlyphLookup lookup = [] {
    GlyphLookup built;
    for (int code = 0; code < 256; ++code) {
      built.utf8[static_cast<std::size_t>(code)] = cp437ToUtf8(static_cast<std::uint8_t>(code));
      const std::uint64_t key = packRows(kFontCp437[static_cast<std::size_t>(code)]);
      if (key == 0) continue;  // blank cells are spaces anyway
      auto [it, inserted] = built.codes.emplace(key, static_cast<std::uint8_t>(code));
      if (!inserted && preference(code) < preference(it->second)) {
        it->second = static_cast<std::uint8_t>(code);
      }
    }
    return built;
  }();
  return lookup;
}

// The five levels, low to high, of each of the nine hue blocks: three intensities, each at three
// saturations.
constexpr std::array<std::array<std::uint8_t, 5>, 9> kHueLevels = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

constexpr std::array<std::uint8_t, 16> kGreyRamp = {0,  5,  8,  11, 14, 17, 20, 24,
                                                    28, 32, 36, 40, 45, 50, 56, 63};

// Colour h (0-23) of a hue block walks the colour wheel in four steps per sixth: blue, magenta,
// red, yellow, green, cyan and back towards blue.
Rgb6 hue(const std::array<std::uint8_t, 5>& level, int h) {
  const std::uint8_t lo = level[0], hi = level[4];
  const std::uint8_t up = level[static_cast<std::size_t>(h % 4)];
  const std::uint8_t down = level[static_cast<std::size_t>(4 - h % 4)];
  switch (h / 4) {
    case 0:
      return {up, lo, hi};
    case 1:
      return {hi, lo, down};
    case 2:
      return {hi, up, lo};
    case 3:
      return {down, hi, lo};
    case 4:
      return {lo, hi, up};
    default:
      return {lo, down, hi};
  }
}

std::array<Rgb6, 256> buildDefaultPalette() {
  std::array<Rgb6, 256> palette{};
  for (int i = 0; i < 16; ++i) {
    // The sixteen text colours: bit 0 blue, 1 green, 2 red at 42, bit 3 adds 21 to each.
    const auto channel = [i](int bit) {
      return static_cast<std::uint8_t>(((i >> bit) & 1) * 42 + ((i >> 3) & 1) * 21);
    };
    palette[static_cast<std::size_t>(i)] = {channel(2), channel(1), channel(0)};
  }
  palette[6].g = 21;  // brown, not dark yellow
  for (std::size_t i = 0; i < kGreyRamp.size(); ++i) {
    palette[16 + i] = {kGreyRamp[i], kGreyRamp[i], kGreyRamp[i]};
  }
  for (std::size_t block = 0; block < kHueLevels.size(); ++block) {
    for (int h = 0; h < 24; ++h) palette[32 + block * 24 + h] = hue(kHueLevels[block], h);
  }
  return palette;  // 248-255 stay black
}

constexpr std::uint32_t to8Bit(std::uint8_t v) {
  return (static_cast<std::uint32_t>(v) * 255 + 31) / 63;
}

}  // namespace

const std::array<Rgb6, 256>& defaultPalette() {
  static const std::array<Rgb6, 256> palette = buildDefaultPalette();
  return palette;
}

Screen::Screen() {
  open();
}

void Screen::open() {
  pixels_.fill(0);
  palette_ = defaultPalette();
  displayStart_ = 0;
  cursorRow_ = 1;
  cursorColumn_ = 1;
  textColour_ = 15;
  touchAll();
}

void Screen::clear() {
  pixels_.fill(0);
  cursorRow_ = 1;
  cursorColumn_ = 1;
  touchAll();
}

void Screen::touchRows(int top, int bottom) {
  ++version_;
  for (int y = std::max(top, 0); y <= std::min(bottom, kHeight - 1); ++y) {
    rowVersion_[static_cast<std::size_t>(y)] = version_;
  }
}

void Screen::touchAll() {
  ++version_;
  allVersion_ = version_;
}

// --- Shapes -----------------------------------------------------------------------------------

void Screen::drawLine(int x1, int y1, int x2, int y2, int colour) {
  const std::uint8_t c = colourByte(colour);
  const std::int64_t dx = std::llabs(std::int64_t{x2} - x1);
  const std::int64_t dy = std::llabs(std::int64_t{y2} - y1);
  // Walked from the end with the smaller major coordinate, so both orders give the same pixels.
  if (dx >= dy) {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    traceLine(x1, y1, dx, dy, y2 >= y1 ? 1 : -1, kWidth, kHeight,
              [&](std::int64_t x, std::int64_t y) { pixels_[y * kWidth + x] = c; });
  } else {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    traceLine(y1, x1, dy, dx, x2 >= x1 ? 1 : -1, kHeight, kWidth,
              [&](std::int64_t y, std::int64_t x) { pixels_[y * kWidth + x] = c; });
  }
  touchRows(std::min(y1, y2), std::max(y1, y2));
}

void Screen::horizontalSpan(int y, int xa, int xb, std::uint8_t colour) {
  if (y < 0 || y >= kHeight) return;
  xa = std::max(xa, 0);
  xb = std::min(xb, kWidth - 1);
  if (xa > xb) return;
  fillRun(&pixels_[y * kWidth + xa], colour, static_cast<std::size_t>(xb - xa + 1));
}

void Screen::verticalSpan(int x, int ya, int yb, std::uint8_t colour) {
  if (x < 0 || x >= kWidth) return;
  ya = std::max(ya, 0);
  yb = std::min(yb, kHeight - 1);
  for (int y = ya; y <= yb; ++y) pixels_[y * kWidth + x] = colour;
}

void Screen::drawBox(int x1, int y1, int x2, int y2, int colour) {
  const std::uint8_t c = colourByte(colour);
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  horizontalSpan(top, left, right, c);
  horizontalSpan(bottom, left, right, c);
  verticalSpan(left, top, bottom, c);
  verticalSpan(right, top, bottom, c);
  touchRows(top, bottom);
}

void Screen::fillBox(int x1, int y1, int x2, int y2, int colour) {
  const std::uint8_t c = colourByte(colour);
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  for (int y = std::max(top, 0); y <= std::min(bottom, kHeight - 1); ++y) {
    horizontalSpan(y, left, right, c);
  }
  touchRows(top, bottom);
}

// The midpoint ellipse on the radii rounded to whole pixels: each step plots the pixel nearest the
// curve in its four quadrants. Radius 2, the item marker, gives a round ring of 12 pixels within
// x-2..x+2 and y-2..y+2: x-1..x+1 on rows y-2 and y+2, columns x-2 and x+2 on rows y-1..y+1 (its
// vertical radius, 1.66, rounds to 2). Radii beyond 16384 are taken as 16384, which keeps the sums
// within 64 bits and is far larger than the screen.
void Screen::drawCircle(int cx, int cy, float r, int colour) {
  if (!std::isfinite(r)) return;
  constexpr float kLargest = 16384.0f;
  const float radius = std::min(std::abs(r), kLargest);
  const std::int64_t a = roundInt(radius);
  const std::int64_t b = roundInt(radius * 213.0f / 256.0f);
  const std::uint8_t c = colourByte(colour);
  const auto plot4 = [&](std::int64_t x, std::int64_t y) {
    for (const std::int64_t px : {cx - x, cx + x}) {
      for (const std::int64_t py : {cy - y, cy + y}) {
        if (px >= 0 && px < kWidth && py >= 0 && py < kHeight) pixels_[py * kWidth + px] = c;
      }
    }
  };
  touchRows(static_cast<int>(std::clamp<std::int64_t>(cy - b, -1, kHeight)),
            static_cast<int>(std::clamp<std::int64_t>(cy + b, -1, kHeight)));
  if (b == 0) {
    horizontalSpan(cy, static_cast<int>(std::max<std::int64_t>(cx - a, -1)),
                   static_cast<int>(std::min<std::int64_t>(cx + a, kWidth)), c);
    return;
  }
  const std::int64_t a2 = a * a, b2 = b * b;
  std::int64_t x = 0, y = b;
  // Four times the decision values, so that every quantity stays whole.
  std::int64_t d = 4 * b2 - 4 * a2 * b + a2;
  while (b2 * x < a2 * y) {  // where the curve is flatter than 45 degrees
    plot4(x, y);
    if (d >= 0) {
      --y;
      d -= 8 * a2 * y;
    }
    ++x;
    d += 8 * b2 * x + 4 * b2;
  }
  d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {  // where it is steeper
    plot4(x, y);
    if (d <= 0) {
      ++x;
      d += 8 * b2 * x;
    }
    --y;
    d += 4 * a2 - 8 * a2 * y;
  }
}

// --- Rectangles -------------------------------------------------------------------------------

// A rectangle wider or taller than the screen can never be put back, so it keeps its size but no
// pixels.
void Screen::saveRect(int x1, int y1, int x2, int y2, SavedRect& out) const {
  const auto [left, right] = std::minmax(x1, x2);
  const auto [top, bottom] = std::minmax(y1, y2);
  const std::int64_t width = std::int64_t{right} - left + 1;
  const std::int64_t height = std::int64_t{bottom} - top + 1;
  constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
  out.width = static_cast<int>(std::min(width, kIntMax));
  out.height = static_cast<int>(std::min(height, kIntMax));
  if (width > kWidth || height > kHeight) {
    out.pixels.clear();
    return;
  }
  const auto w = static_cast<int>(width), h = static_cast<int>(height);
  out.pixels.resize(static_cast<std::size_t>(w * h));
  std::uint8_t* to = out.pixels.data();
  if (left >= 0 && top >= 0 && right < kWidth && bottom < kHeight) {
    for (int y = 0; y < h; ++y) {
      copyRun(to + y * w, &pixels_[(top + y) * kWidth + left], static_cast<std::size_t>(w));
    }
    return;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int sx = left + x, sy = top + y;
      const bool on = sx >= 0 && sx < kWidth && sy >= 0 && sy < kHeight;
      to[y * w + x] = on ? pixels_[sy * kWidth + sx] : 0;
    }
  }
}

bool Screen::restoreRect(int x, int y, const SavedRect& saved) {
  const int w = saved.width, h = saved.height;
  if (w <= 0 || h <= 0 || w > kWidth || h > kHeight) return false;
  if (saved.pixels.size() != static_cast<std::size_t>(w * h)) return false;
  if (x < 0 || y < 0 || x > kWidth - w || y > kHeight - h) return false;
  for (int row = 0; row < h; ++row) {
    copyRun(&pixels_[(y + row) * kWidth + x], saved.pixels.data() + row * w,
            static_cast<std::size_t>(w));
  }
  touchRows(y, y + h - 1);
  return true;
}

// --- Text -------------------------------------------------------------------------------------

void Screen::setTextColour(int colour) {
  textColour_ = colourByte(colour);
}

void Screen::setCursorRow(int row) {
  cursorRow_ = std::clamp(row, 1, kRows);
}

void Screen::setCursor(int row, int column) {
  cursorRow_ = std::clamp(row, 1, kRows);
  cursorColumn_ = std::clamp(column, 1, kColumns);
}

void Screen::putGlyph(std::uint8_t code) {
  const Glyph& glyph = kFontCp437[code];
  const std::uint8_t ink = colourByte(textColour_);
  std::uint8_t* cell = &pixels_[(cursorRow_ - 1) * 8 * kWidth + (cursorColumn_ - 1) * 8];
  for (std::uint8_t bits : glyph) {
    for (int k = 0; k < 8; ++k) cell[k] = (bits & (0x80 >> k)) != 0 ? ink : 0;
    cell += kWidth;
  }
  if (++cursorColumn_ > kColumns) newLine();
}

void Screen::scrollUp() {
  constexpr int kRowBytes = 8 * kWidth;
  std::memmove(pixels_.data(), pixels_.data() + kRowBytes, pixels_.size() - kRowBytes);
  std::memset(pixels_.data() + pixels_.size() - kRowBytes, 0, kRowBytes);
  scrolled_ = true;
}

void Screen::newLine() {
  cursorColumn_ = 1;
  if (++cursorRow_ > kRows) {
    scrollUp();
    cursorRow_ = kRows;
  }
}

// Every byte is a glyph: the control codes show their symbols.
void Screen::printText(std::string_view text, bool lineEnd) {
  const int firstRow = cursorRow_;
  scrolled_ = false;
  for (char ch : text) putGlyph(static_cast<std::uint8_t>(ch));
  if (lineEnd) newLine();
  touchTextRows(firstRow);
}

void Screen::touchTextRows(int firstRow) {
  if (scrolled_) {
    touchAll();
  } else {
    touchRows((firstRow - 1) * 8, cursorRow_ * 8 - 1);
  }
  scrolled_ = false;
}

// A column past the last one counts round the row again, so the spaces always reach it.
void Screen::tabTo(int column) {
  const int target = column < 1 ? 1 : (column - 1) % kColumns + 1;
  const int firstRow = cursorRow_;
  scrolled_ = false;
  if (cursorColumn_ > target) newLine();
  while (cursorColumn_ < target) putGlyph(' ');
  touchTextRows(firstRow);
}

// --- Display ----------------------------------------------------------------------------------

void Screen::setPaletteEntry(int index, int r, int g, int b) {
  const Rgb6 entry{static_cast<std::uint8_t>(r & 63), static_cast<std::uint8_t>(g & 63),
                   static_cast<std::uint8_t>(b & 63)};
  Rgb6& slot = palette_[static_cast<std::size_t>(index & 255)];
  if (slot == entry) return;
  slot = entry;
  touchAll();
}

void Screen::setDisplayStart(int address) {
  const int start = address & 0xFFFF;
  if (start == displayStart_) return;
  displayStart_ = start;
  touchAll();
}

void Screen::renderRgb(std::span<std::uint32_t, kWidth * kHeight> out) const {
  renderRgbRows(out, Rows().set());
}

// Memory from pixel 4s on, then colour 0 past the end of the picture.
void Screen::renderRgbRows(std::span<std::uint32_t, kWidth * kHeight> out, const Rows& rows) const {
  if (rows.none()) return;
  std::array<std::uint32_t, 256> rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    const Rgb6 c = palette_[i];
    rgb[i] = to8Bit(c.r) << 16 | to8Bit(c.g) << 8 | to8Bit(c.b);
  }
  constexpr int kPixels = kWidth * kHeight;
  const int offset = std::min(4 * displayStart_, kPixels);
  for (int y = 0; y < kHeight; ++y) {
    if (!rows[static_cast<std::size_t>(y)]) continue;
    for (int i = y * kWidth; i < (y + 1) * kWidth; ++i) {
      out[static_cast<std::size_t>(i)] =
          i + offset < kPixels ? rgb[pixels_[static_cast<std::size_t>(i + offset)]] : rgb[0];
    }
  }
}

Screen::Rows Screen::shownRowsChangedSince(std::uint64_t version) const {
  Rows rows;
  if (allVersion_ > version) return rows.set();
  // With the display start moved on, a shown row takes its pixels from two rows of memory.
  const int offset = 4 * displayStart_;
  for (int y = 0; y < kHeight; ++y) {
    const int first = (y * kWidth + offset) / kWidth;
    const int last = (y * kWidth + offset + kWidth - 1) / kWidth;
    for (int m = first; m <= std::min(last, kHeight - 1); ++m) {
      if (rowVersion_[static_cast<std::size_t>(m)] > version) rows.set(static_cast<std::size_t>(y));
    }
  }
  return rows;
}

std::string Screen::textDump() const {
  const GlyphLookup& lookup = glyphLookup();
  std::string text;
  text.reserve(kRows * (kColumns * 3 + 1));
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const int origin = row * 8 * kWidth + column * 8;
      std::uint8_t ink = 0;
      bool mixed = false;
      std::uint64_t key = 0;
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          const std::uint8_t c = shownIndex(origin + y * kWidth + x);
          key <<= 1;
          if (c == 0) continue;
          if (ink == 0) ink = c;
          mixed = mixed || c != ink;
          key |= 1;
        }
      }
      if (key == 0) {
        text += ' ';
        continue;
      }
      const auto it = mixed ? lookup.codes.end() : lookup.codes.find(key);
      if (it == lookup.codes.end()) {
        text += '?';
      } else {
        text += lookup.utf8[it->second];
      }
    }
    text += '\n';
  }
  return text;
}

}  // namespace hoplark
