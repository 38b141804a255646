#pragma once
// Times of day as the command line and key scripts write them.

#include <cstdint>
#include <optional>
#include <string>

namespace hoplark {

// Parses "HH:MM:SS" or "HH:MM:SS.cc" into 1/100 s since midnight.
std::optional<std::int64_t> parseTimeOfDay(const std::string& text);

// The time of day `centis` (1/100 s, taken modulo one day) as "HH:MM:SS.cc".
std::string timeOfDayText(std::int64_t centis);

// The time of day on the wall clock, in 1/100 s since local midnight: the one reading of the wall
// clock, which the program hands the Machine at start. The game itself sees only model time.
std::int64_t wallClockCentis();

}  // namespace hoplark
