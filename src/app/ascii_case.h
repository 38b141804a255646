#pragma once
// Words the player types in options and the settings file, read in any case.

#include <algorithm>
#include <string>
#include <string_view>

namespace hoplark {

inline std::string lowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return lower;
}

}  // namespace hoplark
