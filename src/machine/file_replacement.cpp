/*
 * Replaces a file by writing a sibling and renaming it over the target. open() creates the
 * sibling, the caller writes through file(), and commit() or abandon() ends the attempt. A
 * non-null file_ marks an attempt under way; both clear it, so a later abandon() does nothing.
 */
#include "machine/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace hoplark {

namespace {

// Makes a finished rename survive a power cut: the folder's entry is on disk too.
void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

int FileReplacement::open(const std::filesystem::path& target) {
  abandon();
  target_ = target;
  temp_ = target;
  // A rename cannot cross file systems, so the sibling shares the target's folder: for process 42,
  // a/b.txt is written as a/.b.txt.tmp-42.
  temp_.replace_filename("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()));
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  std::FILE* file = std::fopen(temp_.c_str(), "wb");
  if (!file) return errno;
  if (exists) ::fchmod(::fileno(file), old.st_mode & 07777);
  file_ = file;
  return 0;
}

int FileReplacement::commit() {
  if (!file_) return EBADF;
  std::FILE* file = file_;
  file_ = nullptr;
  int error = 0;
  // fsync sees only what stdio has handed over, hence the flush first.
  if (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0) error = errno;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  if (error != 0) {
    std::remove(temp_.c_str());
    return error;
  }
  syncFolder(target_.parent_path().empty() ? "." : target_.parent_path());
  return 0;
}

void FileReplacement::abandon() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  std::remove(temp_.c_str());
}

}  // namespace hoplark
