/*
 * Converts between clock texts and counts of 1/100 s since midnight, and takes such a count from
 * the system clock. The functions share no state; a text that parses comes back from timeOfDayText
 * with its hundredths written out.
 */
#include "app/time_of_day.h"

#include <chrono>
#include <ctime>

namespace hoplark {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string twoDigits(std::int64_t n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

std::optional<std::int64_t> parseTimeOfDay(const std::string& text) {
  const bool withCentis = text.size() == 11 && text[8] == '.';
  // The length is tested first, so the fixed positions read here and in `field` lie inside the
  // text.
  if ((text.size() != 8 && !withCentis) || text[2] != ':' || text[5] != ':') return std::nullopt;
  auto field = [&text](std::size_t at) -> int {
    if (!isDigit(text[at]) || !isDigit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
  };
  const int hours = field(0), minutes = field(3), seconds = field(6);
  const int centis = withCentis ? field(9) : 0;
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 ||
      centis < 0) {
    return std::nullopt;
  }
  // 01:02:03.04 is 3723 s and 4 hundredths, so 372304.
  return ((hours * 60 + minutes) * 60 + seconds) * std::int64_t{100} + centis;
}

std::string timeOfDayText(std::int64_t centis) {
  const std::int64_t day = 24 * 60 * 60 * 100;
  // The remainder of a negative count is negative, hence the added day: -1 becomes 8639999, shown
  // as 23:59:59.99.
  const std::int64_t inDay = (centis % day + day) % day;
  const std::int64_t seconds = inDay / 100;
  return twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60) + ":" +
         twoDigits(seconds % 60) + "." + twoDigits(inDay % 100);
}

std::int64_t wallClockCentis() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto centis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 /
      10;
  return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100LL + centis;
}

}  // namespace hoplark
