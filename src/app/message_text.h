#pragma once
// Text from outside the program (a line of a key script, a settings value, a file name) as a
// message on the terminal shows it: control bytes and bytes that are not UTF-8 are written as
// \xNN, so that no such text can move the cursor, change colours or retitle the terminal, and a
// long text is cut short with "...".

#include <cstddef>
#include <string>
#include <string_view>

namespace hoplark {

inline constexpr std::size_t kLongestShownText = 200;

// At most `longest` characters of the text (an escape counting as its four), then "..." when
// more was left out.
std::string shownText(std::string_view text, std::size_t longest = kLongestShownText);

}  // namespace hoplark
