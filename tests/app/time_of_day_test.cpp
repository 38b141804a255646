// Times of day as the command line and key scripts write them.

#include "app/time_of_day.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace hoplark {
namespace {

// Two tables check parseTimeOfDay and timeOfDayText in hundredths of a second since midnight. The
// first feeds text to the parser, and the second formats a count, then parses the expected text
// back to the count within one day.
struct TimeCase {
  const char* text;
  std::optional<std::int64_t> centis;
};

TEST(TimeOfDay, ParsesHoursMinutesSecondsAndHundredths) {
  // "07:05:03.40" is 7 * 3600 + 5 * 60 + 3 = 25503 seconds, so 2550340; std::nullopt marks text
  // the parser must refuse.
  const TimeCase cases[] = {
      {"00:00:00", 0},
      {"12:00:00", 4320000},
      {"23:59:59.99", 8639999},
      {"07:05:03.40", 2550340},
      {"24:00:00", std::nullopt},
      {"12:60:00", std::nullopt},
      {"12:00:60", std::nullopt},
      {"7:05:03", std::nullopt},
      {"07:05:03.4", std::nullopt},
      {"07:05:03.", std::nullopt},
      {"07-05-03", std::nullopt},
      {"aa:bb:cc", std::nullopt},
      {"", std::nullopt},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseTimeOfDay(c.text), c.centis);
  }
}

TEST(TimeOfDay, TextReadsBackAsTheSameTimeWithinOneDay) {
  const struct {
    std::int64_t centis;
    const char* text;
  } cases[] = {
      {0, "00:00:00.00"},       {2550340, "07:05:03.40"},
      {8639999, "23:59:59.99"}, {8640000 + 5, "00:00:00.05"},  // the next day's
      {-1, "23:59:59.99"},                                     // the day before's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(timeOfDayText(c.centis), c.text);
    // C++ keeps the sign in %, so a day is added before the second %: -1 gives 8639999, and
    // 8640005 gives 5.
    EXPECT_EQ(parseTimeOfDay(c.text), (c.centis % 8640000 + 8640000) % 8640000);
  }
}

}  // namespace
}  // namespace hoplark
