#pragma once
// The lines of a text, "\n" between them: a text with no line end is one line, a trailing
// "\n" makes an empty last one.

#include <algorithm>
#include <string>
#include <vector>

namespace hoplark::testing {

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace hoplark::testing
