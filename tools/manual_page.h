#pragma once
// The manual page's lists of options and keys, written in the manual's markup from the program's
// own tables, and the page's template filled with them.

#include <string>
#include <string_view>

namespace hoplark {

// Words of the tables as manual text: "--name" in bold, "{VALUE}" in italics, each sentence on a
// line of its own, and the characters the markup would read as commands escaped.
std::string manualText(std::string_view words);

// The OPTIONS section's body, for a game of `levels` levels, and the KEYS section's body.
std::string manualOptions(int levels);
std::string manualKeys();

// The page: `page` with its lines "@OPTIONS@" and "@KEYS@" replaced by the lists and its other
// marks filled by fillMarks (templates.h). Throws std::runtime_error when a list has no
// place in it.
std::string fillManualPage(std::string_view page, std::string_view version, int levels);

}  // namespace hoplark
