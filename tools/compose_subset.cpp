/*
 * Filters an X Compose table line by line: composeSubset cuts off a line, resultOf reads its
 * quoted result and oneCp437Character decides on it. A kept line is copied as it stood, not
 * rebuilt from the parsed result.
 */
#include "tools/compose_subset.h"

#include <optional>

#include "machine/cp437.h"

namespace hoplark {

namespace {

// The quoted result of a composition line ("<a> <b> : "x" keysym"), unescaped; nothing for a
// comment, an include or a line that is not a composition.
std::optional<std::string> resultOf(std::string_view line) {
  if (line.empty() || line.front() != '<') return std::nullopt;
  const std::size_t colon = line.find(':', line.rfind('>'));
  if (colon == std::string_view::npos) return std::nullopt;
  std::size_t at = line.find_first_not_of(" \t", colon + 1);
  if (at == std::string_view::npos || line[at] != '"') return std::nullopt;
  std::string result;
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') return result;
    if (c == '\\') {
      // Any other escape, or a backslash at the line's end, drops the whole line.
      if (++at == line.size() || (line[at] != '"' && line[at] != '\\')) return std::nullopt;
    }
    result += line[at];
  }
  return std::nullopt;  // no closing quote
}

bool oneCp437Character(const std::string& text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.c_str());
  if (*p == 0) return false;
  const char32_t c = nextCodePoint(p);
  // Nothing may follow the first character: for two pound signs p still points at the second, so
  // the text is refused.
  return *p == 0 && cp437Byte(c) != 0;
}

}  // namespace

std::string composeSubset(std::string_view table, std::string_view source) {
  std::string out = "# The compositions of " + std::string(source) +
                    " that make one character of code page 437, the game's.\n";
  while (!table.empty()) {
    const std::size_t end = table.find('\n');
    const std::string_view line = table.substr(0, end);
    // A last line without a line break takes the rest of the table; npos + 1 would wrap to 0 and
    // the loop would never end.
    table.remove_prefix(end == std::string_view::npos ? table.size() : end + 1);
    const std::optional<std::string> result = resultOf(line);
    if (result && oneCp437Character(*result)) {
      out.append(line);
      out += '\n';
    }
  }
  return out;
}

}  // namespace hoplark
