#pragma once
// A file written beside the one it replaces and renamed over it once it is wholly on disk, so
// that the old file stays whole until the new one is. The new file keeps the old one's
// permissions.

#include <cstdio>
#include <filesystem>

namespace hoplark {

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Opens the new file beside `target`. 0, or the errno of the failure.
  int open(const std::filesystem::path& target);
  // Where to write; null when nothing is open.
  std::FILE* file() const { return file_; }
  // Puts the new file on disk and in the target's place. 0, or the errno of the failure (the
  // new file is then removed and the old one left as it was).
  int commit();
  // Closes and removes the new file; the target stays as it was.
  void abandon();

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path target_, temp_;
};

}  // namespace hoplark
