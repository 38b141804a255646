/*
 * Keeps the screen's pixels, palette, text colour, cursor and display start. Construction goes
 * through open(), which zeroes the pixels, puts the default palette back and raises version_;
 * clear() zeroes the pixels alone. The setters store their values as given.
 */
#include "platform/screen.h"

// Placeholder bodies: being written.
namespace hoplark {

Screen::Screen() {
  open();
}
void Screen::open() {
  pixels_.fill(0);
  palette_ = defaultPalette();
  ++version_;
}
void Screen::clear() {
  pixels_.fill(0);
}
void Screen::drawLine(int, int, int, int, int) {}
void Screen::drawBox(int, int, int, int, int) {}
void Screen::fillBox(int, int, int, int, int) {}
void Screen::drawCircle(int, int, float, int) {}
void Screen::saveRect(int, int, int, int, SavedRect&) const {}
bool Screen::restoreRect(int, int, const SavedRect&) {
  return true;
}
void Screen::setTextColour(int colour) {
  textColour_ = colour;
}
// Keeps the column, unlike setCursor, which sets both.
void Screen::setCursorRow(int row) {
  cursorRow_ = row;
}
void Screen::setCursor(int row, int column) {
  cursorRow_ = row;
  cursorColumn_ = column;
}
void Screen::printText(std::string_view, bool) {}
void Screen::tabTo(int) {}
void Screen::setPaletteEntry(int, int, int, int) {}
void Screen::setDisplayStart(int address) {
  displayStart_ = address;
}
void Screen::renderRgb(std::span<std::uint32_t, kWidth * kHeight>) const {}
std::string Screen::textDump() const {
  return {};
}
void Screen::putGlyph(std::uint8_t) {}
void Screen::newLine() {}
const std::array<Rgb6, 256>& defaultPalette() {
  // Built on the first call and kept until the program ends, so the reference returned stays valid
  // for callers.
  static const std::array<Rgb6, 256> palette{};
  return palette;
}

}  // namespace hoplark
