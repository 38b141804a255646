/*
 * Checks the 256 glyphs of the code page 437 font and the conversions from a code to Unicode and
 * UTF-8. A glyph is eight bytes, one for each row from the top, with the leftmost pixel in the
 * high bit, so shapes can be compared with plain bit operations. Rather than holding a second copy
 * of the font, the tests check relations between glyphs: which are blank, which differ, and which
 * combine into others.
 */
#include "machine/font.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>

namespace hoplark {
namespace {

int litPixels(const Glyph& glyph) {
  int count = 0;
  for (std::uint8_t row : glyph) count += std::popcount(row);
  return count;
}

const Glyph kEmpty{};

TEST(Font, BlankCodesAreEmptyAndEveryOtherCodeHasAGlyph) {
  for (int code = 0; code < 256; ++code) {
    const Glyph& glyph = kFontCp437[static_cast<std::size_t>(code)];
    // Code 0xFF is the no-break space, so it is blank like 0x20. Comparing the two booleans checks
    // both directions: a blank code with pixels fails, and so does any other code without them.
    const bool blank = code == 0 || code == 0x20 || code == 0xFF;
    EXPECT_EQ(glyph == kEmpty, blank) << "code " << code;
  }
}

TEST(Font, LetterAAndTheSmilingFaces) {
  EXPECT_GT(litPixels(kFontCp437['A']), 10);
  const Glyph& outline = kFontCp437[1];
  const Glyph& filled = kFontCp437[2];
  EXPECT_NE(filled, outline);
  EXPECT_GT(litPixels(filled), 40);  // a filled face: most of the 64 pixels lit
  EXPECT_GT(litPixels(filled), litPixels(outline));
}

TEST(Font, PrintableAsciiGlyphsAreAllDistinct) {
  std::set<Glyph> seen;
  for (int code = 0x20; code < 0x7F; ++code) {
    EXPECT_TRUE(seen.insert(kFontCp437[static_cast<std::size_t>(code)]).second)
        << "code " << code << " repeats an earlier glyph";
  }
}

// Block and line characters tell whether the box-drawing range came in the code page's order:
// the half blocks split the full block between them, lower below upper and left beside right.
TEST(Font, BlockAndLineCharacters) {
  // With both set this gives the overlap of two glyphs, otherwise their union. A full union
  // together with an empty overlap proves that two halves split the block exactly.
  const auto combine = [](const Glyph& a, const Glyph& b, bool both) {
    Glyph out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = static_cast<std::uint8_t>(both ? a[i] & b[i] : a[i] | b[i]);
    }
    return out;
  };
  const Glyph full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const Glyph &lower = kFontCp437[0xDC], &upper = kFontCp437[0xDF];
  const Glyph &left = kFontCp437[0xDD], &right = kFontCp437[0xDE];
  EXPECT_EQ(kFontCp437[0xDB], full);
  EXPECT_EQ(combine(lower, upper, false), full);
  EXPECT_EQ(combine(lower, upper, true), kEmpty);
  // Union and overlap stay the same if two halves are swapped, so one row of each pair settles
  // which is which: row 7 is the bottom one, and 0xF0 lights the left four pixels.
  EXPECT_EQ(lower[7], 0xFF);
  EXPECT_EQ(upper[0], 0xFF);
  EXPECT_EQ(combine(left, right, false), full);
  EXPECT_EQ(combine(left, right, true), kEmpty);
  EXPECT_EQ(left[0], 0xF0);

  const Glyph& horizontal = kFontCp437[0xC4];
  const Glyph& vertical = kFontCp437[0xB3];
  const Glyph& cross = kFontCp437[0xC5];
  int fullRows = 0;
  for (std::size_t row = 0; row < 8; ++row) {
    fullRows += horizontal[row] == 0xFF;
    EXPECT_NE(vertical[row], 0) << "row " << row;
    EXPECT_EQ(cross[row], horizontal[row] | vertical[row]) << "row " << row;
  }
  EXPECT_EQ(fullRows, 1);
}

TEST(Font, Cp437ToUnicodeAndUtf8) {
  struct Case {
    std::uint8_t code;
    char32_t point;
    std::string utf8;
  };
  const Case cases[] = {
      {'A', U'A', "A"},
      {0x01, U'\u263A', "\u263A"},
      {0x02, U'\u263B', "\u263B"},
      {0x7F, U'\u2302', "\u2302"},
      {0x80, U'\u00C7', "\u00C7"},
      {0x9B, U'\u00A2', "\u00A2"},
      {0xC4, U'\u2500', "\u2500"},
      {0xDB, U'\u2588', "\u2588"},
      {0xE1, U'\u00DF', "\u00DF"},
      {0xFE, U'\u25A0', "\u25A0"},
      {0xFF, U'\u00A0', "\u00A0"},
  };
  for (const Case& c : cases) {
    // Braces widen the code to int, since a std::uint8_t would be streamed as a character.
    EXPECT_EQ(cp437ToUnicode(c.code), c.point) << "code " << int{c.code};
    EXPECT_EQ(cp437ToUtf8(c.code), c.utf8) << "code " << int{c.code};
  }
}

}  // namespace
}  // namespace hoplark
