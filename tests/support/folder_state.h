#pragma once
// What a folder holds, one line an entry and sorted, so that a test can set out the state before
// and after in a few lines and see at a glance what changed:
//
//   "SCORES.DAT file 'old'", "link -> /etc/passwd", "pipe fifo", "dev char device", "sub folder"
//
// A file's bytes are shown when they are short text, else their count.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/files.h"

namespace hoplark::testing {

inline std::string entryState(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const std::string name = path.filename().string();
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return name + " missing";
  if (S_ISLNK(info.st_mode)) {
    std::error_code error;
    return name + " -> " + fs::read_symlink(path, error).string();
  }
  if (S_ISDIR(info.st_mode)) return name + " folder";
  if (S_ISFIFO(info.st_mode)) return name + " fifo";
  if (S_ISCHR(info.st_mode)) return name + " char device";
  if (!S_ISREG(info.st_mode)) return name + " other";
  const std::string bytes = readFile(path);
  const bool shortText = bytes.size() <= 40 && std::all_of(bytes.begin(), bytes.end(), [](char c) {
                           return c >= 0x20 && c < 0x7f;
                         });
  return name + " file " +
         (shortText ? "'" + bytes + "'" : std::to_string(bytes.size()) + " bytes");
}

inline std::vector<std::string> folderState(const std::filesystem::path& folder) {
  std::vector<std::string> lines;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    lines.push_back(entryState(entry.path()));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace hoplark::testing
