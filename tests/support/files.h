#pragma once
// Whole files read and written at once, as the tests compare and prepare them.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hoplark::testing {

// The file's bytes; "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace hoplark::testing
