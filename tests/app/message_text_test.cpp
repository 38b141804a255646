// Untrusted text in messages: control bytes and what is not UTF-8 escaped, long texts cut.

#include "app/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace hoplark {
namespace {

// Passes a table of texts and length limits through shownText and compares the whole result,
// naming the row in a failure's trace.
TEST(MessageText, EscapesWhatCouldDriveATerminalAndCutsLongTexts) {
  const struct {
    const char* name;
    // A std::string because a row may hold a NUL: that row gives its length, 9, as a bare literal
    // would end at "c". Literals are split after \x1b and \x9b where a hex digit follows, or the
    // escape would take that digit in.
    std::string text;
    // Counts characters as shown, without the dots. With 5, "abc" fits but the four of \x1b would
    // make 7, so the cut falls before the escape.
    std::size_t longest;
    std::string shown;
  } cases[] = {
      {"plain text stands", "SCORES.DAT: 3 of 15", 200, "SCORES.DAT: 3 of 15"},
      {"a colour escape", "\x1b[31mred", 200, "\\x1b[31mred"},
      {"a title change ended by BEL", "\x1b]0;owned\x07", 200, "\\x1b]0;owned\\x07"},
      {"line ends, tab, NUL and DEL", std::string("a\r\nb\tc\0d\x7f", 9), 200,
       "a\\x0d\\x0ab\\x09c\\x00d\\x7f"},
      {"UTF-8 letters and symbols stand", "caf\xc3\xa9 \xe2\x98\xbb \xf0\x9f\x8e\xae", 200,
       "caf\xc3\xa9 \xe2\x98\xbb \xf0\x9f\x8e\xae"},
      {"a C1 control (the one-byte CSI) in UTF-8",
       "\xc2\x9b"
       "2J",
       200, "\\xc2\\x9b2J"},
      {"stray and cut sequences", "\xff\xfe \xc3( \xe2\x98", 200, "\\xff\\xfe \\xc3( \\xe2\\x98"},
      {"overlong and surrogate forms", "\xc0\xaf \xed\xa0\x80", 200, "\\xc0\\xaf \\xed\\xa0\\x80"},
      {"a long text is cut with dots", std::string(50, 'x'), 10, std::string(10, 'x') + "..."},
      {"an escape counts as its four characters",
       "abc\x1b"
       "def",
       5, "abc..."},
      {"a text of exactly the length is whole", "abcde", 5, "abcde"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shownText(c.text, c.longest), c.shown);
  }
}

}  // namespace
}  // namespace hoplark
