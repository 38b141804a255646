// The number and text items of line input.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "machine/input_items.h"

namespace hoplark {
namespace {

// An empty value means the item is refused, which differs from 0, the value of a blank item.
struct NumberCase {
  const char* text;
  std::optional<float> value;
};

// D marks an exponent just as E does, so 2.5d-1 is 0.25. 16777217 is 2^24 + 1, halfway between two
// single reals, and goes to the even one, 16777216. Too large a number is refused, while too small
// a one becomes zero.
const NumberCase kNumberCases[] = {
    {"", 0.0f},
    {"   ", 0.0f},
    {" 12 ", 12.0f},
    {"-3.5", -3.5f},
    {"+7", 7.0f},
    {"1e3", 1000.0f},
    {"1E+3", 1000.0f},
    {"1D2", 100.0f},
    {"2.5d-1", 0.25f},
    {".5", 0.5f},
    {"-.25", -0.25f},
    {"3.", 3.0f},
    {"007", 7.0f},
    {"0.1", 0.1f},
    {"16777217", 16777216.0f},  // nearest single real
    {"3.4028235E38", std::numeric_limits<float>::max()},
    {"1e-50", 0.0f},  // too small to hold reads as zero
    {"5x", std::nullopt},
    {"1,2", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {".", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"e3", std::nullopt},
    {"1 2", std::nullopt},
    {"--1", std::nullopt},
    {"1.2.3", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"1e39", std::nullopt},
    {"-1e39", std::nullopt},
    {"3.5e38", std::nullopt},
    {"1e99999", std::nullopt},
};

TEST(InputItems, NumberItems) {
  for (const NumberCase& c : kNumberCases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    const std::optional<float> value = parseNumberItem(c.text);
    // ASSERT leaves the test on a mismatch, so below both optionals hold a value or neither does.
    ASSERT_EQ(value.has_value(), c.value.has_value());
    if (value) {
      EXPECT_EQ(*value, *c.value);
    }
  }
}

struct TextCase {
  const char* line;
  std::optional<std::string> text;
};

// A quote opens a quoted text only as the first character after leading blanks. Inside it commas
// and blanks are kept and the closing quote may be left out, but after that quote only blanks may
// follow. Outside quotes a comma refuses the whole line.
const TextCase kTextCases[] = {
    {"", ""},
    {"    ", ""},
    {"abc", "abc"},
    {"  abc  ", "abc"},
    {"a b  c", "a b  c"},
    {"\"a, b\"", "a, b"},
    {"  \"  padded  \"  ", "  padded  "},
    {"\"\"", ""},
    {"\"unclosed, on", "unclosed, on"},
    {"it\"s", "it\"s"},  // a quote inside an unquoted text is kept
    {"Smith, J", std::nullopt},
    {"abc,", std::nullopt},
    {",", std::nullopt},
    {"\"x\" y", std::nullopt},
    {"\"x\",y", std::nullopt},
};

TEST(InputItems, TextLines) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(std::string("[") + c.line + "]");
    EXPECT_EQ(parseTextLine(c.line), c.text);
  }
}

// Bytes above 0x7F are negative where char is signed, yet must neither be dropped nor taken for
// blanks; only the trailing space goes.
TEST(InputItems, TextKeepsCodePageBytes) {
  EXPECT_EQ(parseTextLine("\x82t\x82 "), "\x82t\x82");
}

}  // namespace
}  // namespace hoplark
