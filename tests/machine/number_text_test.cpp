/*
 * Checks how a float is written as text: a blank in place of a minus sign, no zero before the
 * point, at most seven significant digits, and an exponent where needed.
 */
#include "machine/number_text.h"

#include <gtest/gtest.h>

namespace hoplark {
namespace {

struct NumberCase {
  float value;
  const char* text;
};

TEST(NumberText, MatchesTheGamesFormat) {
  // 1234567 still fits seven digits; 12345678 does not, so it is rounded to 1.234568E+07.
  const NumberCase cases[] = {
      {0, " 0"},
      {6, " 6"},
      {-5, "-5"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {1000, " 1000"},
      {1800, " 1800"},
      {600, " 600"},
      {1234567, " 1234567"},
      {12345678, " 1.234568E+07"},
      {10000000, " 1E+07"},
      {0.1f, " .1"},
      {1.0f / 3.0f, " .3333333"},
      {1.0f / 300.0f, " 3.333333E-03"},
      {0.001f, " .001"},
      {0.000001f, " .000001"},
      {1e-07f, " 1E-07"},
      {3.4e38f, " 3.4E+38"},
      {-100, "-100"},
      {123.456f, " 123.456"},
  };
  for (const NumberCase& c : cases) {
    EXPECT_EQ(numberText(c.value), c.text) << "value " << c.value;
  }
}

}  // namespace
}  // namespace hoplark
