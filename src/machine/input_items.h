#pragma once
// The item rules shared by line input and text files.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hoplark {

// The longest line that line input takes, and so the longest item a text file may hold.
inline constexpr std::size_t kLongestLine = 255;

// A number item: blanks, an optional sign, digits with an optional point, an optional exponent
// (E or D, optional sign, digits), blanks. Nothing else may stand in `text`; an empty or blank
// text is 0. Nothing is returned for text that is no number or does not fit a single real.
std::optional<float> parseNumberItem(std::string_view text);

// A text item of a whole input line: leading blanks skipped; in double quotes it runs to the
// closing quote, else to the first comma, trailing blanks dropped. Nothing is returned when
// anything but blanks is left over after the item (a comma, text after the closing quote).
std::optional<std::string> parseTextLine(std::string_view line);

}  // namespace hoplark
