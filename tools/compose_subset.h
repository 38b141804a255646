#pragma once
// The compositions of an X Compose table that the game's text can take: those whose result is one
// character of code page 437. The window's input method reads the table it is given at every
// start, and the full table of a UTF-8 locale (some 5,700 compositions) takes it about 10 ms of
// the first picture's time; the game types none of the other 5,400 characters.

#include <string>
#include <string_view>

namespace hoplark {

// The lines of `table` that compose one character of code page 437, in their order, after a line
// of comment naming `source`. A line whose result has an escape other than \" and \\ is left out.
std::string composeSubset(std::string_view table, std::string_view source);

}  // namespace hoplark
