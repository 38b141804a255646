#pragma once
// The templates of the texts the build writes (the manual page, the AppStream metainfo, the
// package's description): the marks they share, filled from the release and the level data so
// that no text says a count or a release of its own, and the programs that fill them.

#include <functional>
#include <string>
#include <string_view>

namespace hoplark {

// A count as prose writes it: "four"; from eleven on, its digits.
std::string countInWords(int n);

// Replaces "@VERSION@" by `version`, "@levels@" by the number of levels in words and "@LEVELS@"
// by the same with a capital, "Four".
void fillMarks(std::string& text, std::string_view version, int levels);

// The whole of a program `name TEMPLATE OUTPUT VERSION`: writes OUTPUT as `fill` makes it from the
// template's text and the release. `fill` throws std::runtime_error for a template it cannot
// fill; the program says so and returns 1.
using TemplateFill = std::function<std::string(const std::string& page, std::string_view version)>;
int writeFromTemplate(std::string_view name, int argc, char** argv, const TemplateFill& fill);

}  // namespace hoplark
