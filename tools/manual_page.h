#pragma once
// The manual page's lists of options and keys, written in the manual's markup from the program's
// own tables, and the page's template filled with them.

#include <string>
#include <string_view>

namespace hoplark {

// Words of the tables as manual text: "--name" in bold, "{VALUE}" in italics, each sentence on a
// line of its own, and the characters the markup would read as commands escaped.
std::string manualText(std::string_view words);

// The OPTIONS section's body and the KEYS section's body.
std::string manualOptions();
std::string manualKeys();

// The page: `page` with its lines "@OPTIONS@" and "@KEYS@" replaced by the lists and every
// "@VERSION@" by `version`. Throws std::runtime_error when a list has no place in it.
std::string fillManualPage(std::string_view page, std::string_view version);
// Replaces every `mark` in `text` by `with`.
void replaceEvery(std::string& text, std::string_view mark, std::string_view with);

}  // namespace hoplark
