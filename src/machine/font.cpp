/*
 * Looks up a code page 437 byte in the Unicode table and, for text, encodes the result as one to
 * three UTF-8 bytes.
 */
#include "machine/font.h"

#include "machine/cp437.h"

namespace hoplark {

char32_t cp437ToUnicode(std::uint8_t code) {
  return kCp437Unicode[code];
}

std::string cp437ToUtf8(std::uint8_t code) {
  const char32_t point = kCp437Unicode[code];
  std::string text;
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    text += static_cast<char>(0xC0 | (point >> 6));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    // Every code point of the code page lies below U+10000.
    text += static_cast<char>(0xE0 | (point >> 12));
    // Each continuation byte carries six bits: U+263B becomes E2 98 BB.
    text += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
  return text;
}

}  // namespace hoplark
