/*
 * Checks the ways from float to integer: roundInt and intDivide send halves to the even neighbour,
 * and roundToInt32 gives no value outside the 32-bit range, where roundInt stops at the nearest
 * limit.
 */
#include "machine/rounding.h"

#include <gtest/gtest.h>

namespace hoplark {
namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  const struct {
    float value;
    int rounded;
  } cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},           {3.5f, 4},
               {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},         {2.49f, 2},
               {2.51f, 3}, {7.0f, 7},   {1e10f, 2147483647}, {-1e10f, -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(roundInt(c.value), c.rounded) << c.value;
}

TEST(Rounding, IntegerDivisionRoundsTheDividendThenTruncates) {
  EXPECT_EQ(intDivide(24, 25), 0);
  EXPECT_EQ(intDivide(50, 25), 2);
  EXPECT_EQ(intDivide(-100, 25), -4);
  EXPECT_EQ(intDivide(-24, 25), 0);
  EXPECT_EQ(intDivide(24.5f, 25), 0);  // 24.5 rounds to 24
  EXPECT_EQ(intDivide(74.5f, 25), 2);  // 74.5 rounds to 74
}

TEST(Rounding, Int32RangeIsChecked) {
  // 2147483520 is the largest float below 2^31, and -2147483904 the next one below -2^31, so the
  // cases sit on both sides of each limit.
  EXPECT_EQ(roundToInt32(2147483520.0f), 2147483520);
  EXPECT_FALSE(roundToInt32(2147483648.0f).has_value());
  EXPECT_EQ(roundToInt32(-2147483648.0f), -2147483647 - 1);
  EXPECT_FALSE(roundToInt32(-2147483904.0f).has_value());
  EXPECT_FALSE(roundToInt32(std::numeric_limits<float>::infinity()).has_value());
}

}  // namespace
}  // namespace hoplark
