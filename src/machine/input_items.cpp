#include "machine/input_items.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace hoplark {

namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Length of the run of digits at the start of `text`.
std::size_t digitRun(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && isDigit(text[n])) ++n;
  return n;
}

// Checks the shape of a number and rewrites it for the standard conversion: the exponent letter
// (E or D, either case) as 'e', without a leading '+'.
std::optional<std::string> normalisedNumber(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out += '-';
    ++i;
  }
  const std::size_t whole = digitRun(text.substr(i));
  out.append(text.substr(i, whole));
  i += whole;
  std::size_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    fraction = digitRun(text.substr(i + 1));
    out.append(text.substr(i, fraction + 1));
    i += fraction + 1;
  }
  if (whole + fraction == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    out += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
    const std::size_t exponent = digitRun(text.substr(i));
    if (exponent == 0) return std::nullopt;
    out.append(text.substr(i, exponent));
    i += exponent;
  }
  if (i != text.size()) return std::nullopt;
  return out;
}

// For a number outside the range of a single real: whether it is out of range because it is too
// close to zero (which reads as zero) rather than too large.
bool tooSmallToHold(const char* first, const char* last) {
  long double wide = 0;
  if (std::from_chars(first, last, wide).ec == std::errc()) return std::fabs(wide) < 1;
  return std::string_view(first, static_cast<std::size_t>(last - first)).find("e-") !=
         std::string_view::npos;
}

}  // namespace

std::optional<float> parseNumberItem(std::string_view text) {
  text = trimBlanks(text);
  if (text.empty()) return 0.0f;
  const std::optional<std::string> number = normalisedNumber(text);
  if (!number) return std::nullopt;
  const char* first = number->data();
  const char* last = first + number->size();
  float value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc() && end == last) return value;
  if (error == std::errc::result_out_of_range && tooSmallToHold(first, last)) return 0.0f;
  return std::nullopt;
}

std::optional<std::string> parseTextLine(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && isBlank(line[i])) ++i;
  line.remove_prefix(i);
  if (!line.empty() && line.front() == '"') {
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) return std::string(line.substr(1));
    if (!trimBlanks(line.substr(close + 1)).empty()) return std::nullopt;
    return std::string(line.substr(1, close - 1));
  }
  if (line.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(trimBlanks(line));
}

}  // namespace hoplark
