#pragma once
// The 8x8 code page 437 glyphs (generated at build time from the console fonts) and the code page
// 437 to Unicode table used for the text dump.

#include <array>
#include <cstdint>
#include <string>

namespace hoplark {

// One byte per pixel row, the most significant bit leftmost.
using Glyph = std::array<std::uint8_t, 8>;
extern const std::array<Glyph, 256> kFontCp437;

// The Unicode code point shown for a code page 437 byte (code 2 is U+263B, a filled smiling face).
char32_t cp437ToUnicode(std::uint8_t code);
// UTF-8 text of one code page 437 byte.
std::string cp437ToUtf8(std::uint8_t code);

}  // namespace hoplark
