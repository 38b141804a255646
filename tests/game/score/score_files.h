#pragma once
// Helpers of the record-screen tests: a scratch folder, score files as bytes, the screen's rows
// and standard error caught.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "machine/screen.h"
#include "support/scratch_folder.h"

namespace hoplark::testing {

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::optional<std::string> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A score file of name lines and score lines as they stand, each ended by CR LF.
inline std::string scoreLines(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string bytes;
  for (const auto& [name, score] : entries) bytes += name + "\r\n" + score + "\r\n";
  return bytes;
}

// The given entries, then blank entries up to 15.
inline std::string scoreFile(std::vector<std::pair<std::string, std::string>> entries) {
  while (entries.size() < 15) entries.emplace_back("------------", " 0 ");
  return scoreLines(entries);
}

inline std::vector<std::string> textRows(const Screen& screen) {
  std::vector<std::string> rows;
  std::istringstream dump(screen.textDump());
  for (std::string line; std::getline(dump, line);) rows.push_back(line);
  return rows;
}

// The cells of a row of the table inside the frame, columns 10 to 29: the name from column 10,
// the number (its sign position a space unless it is negative) from column 22.
inline std::string entryRow(const std::string& name, const std::string& number) {
  std::string row = name;
  row.resize(12, ' ');
  row += (number.front() == '-' ? "" : " ") + number;
  row.resize(20, ' ');
  return row;
}

}  // namespace hoplark::testing
