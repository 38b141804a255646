#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/posix/ending_signals.h"
#include "platform/temporary_cleanup.h"

namespace hoplark {

namespace {

namespace fs = std::filesystem;

constexpr int kMostNameTries = 100;

// A temporary name is ".NAME.hoplark-" and twice as many hex digits as it has random bytes.
constexpr std::string_view kTemporaryMark = ".hoplark-";
constexpr std::size_t kRandomBytes = 6;
constexpr std::size_t kTemporaryNameExtra = 1 + kTemporaryMark.size() + 2 * kRandomBytes;

std::string reason(int error) {
  return std::generic_category().message(error);
}

fs::path folderOf(const fs::path& path) {
  return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

// Makes a finished rename survive a power cut: the folder's entry is on disk too.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The permissions a file created afresh gets: all reads and writes the umask allows. The umask
// is read, not set and set back, which would give a file another thread makes meanwhile (a
// driver's cache) no umask at all; where it cannot be read, the usual 022 stands.
fs::perms newFileMode() {
  mode_t mask = 022;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) == 0) {
      mask = static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8)) & 0777;
      break;
    }
  }
  return static_cast<fs::perms>(0666 & ~mask);
}

// A name beside the target that says whose it is and that nobody can guess; empty (errno set)
// when the kernel gives no random bytes.
fs::path freshTemporaryName(const fs::path& target) {
  std::uint8_t bytes[kRandomBytes] = {};
  if (::getentropy(bytes, sizeof bytes) != 0) return {};
  std::string suffix;
  for (std::uint8_t b : bytes) {
    suffix += "0123456789abcdef"[b >> 4];
    suffix += "0123456789abcdef"[b & 15];
  }
  return folderOf(target) /
         ("." + target.filename().string() + std::string(kTemporaryMark) + suffix);
}

// Why no file can be made beside `target` under a temporary name: its folder is missing or no
// folder, or the name and its path with the temporary name's additions are longer than the
// system takes. Empty when one can be. Checked before a run, so that no dump fails after a game.
std::string temporaryNameProblem(const fs::path& target) {
  const fs::path folder = folderOf(target);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return "its folder: " + reason(errno);
  if (!S_ISDIR(info.st_mode)) return "its folder: " + reason(ENOTDIR);
  const long mostName = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t longestName = mostName > 0 ? static_cast<std::size_t>(mostName) : NAME_MAX;
  if (target.filename().string().size() + kTemporaryNameExtra > longestName) {
    return "a name longer than " + std::to_string(longestName - kTemporaryNameExtra) +
           " bytes leaves no room for the temporary file written beside it";
  }
  if (target.string().size() + kTemporaryNameExtra >= PATH_MAX) {
    return "a path longer than " + std::to_string(PATH_MAX - 1 - kTemporaryNameExtra) +
           " bytes leaves no room for the temporary file written beside it";
  }
  return {};
}

// Unnamed files are named at the end through /proc, or directly with the right privilege.
bool unnamedFilesCanBeNamed() {
  return ::access("/proc/self/fd", X_OK) == 0 || ::geteuid() == 0;
}

}  // namespace

ReplaceTarget replaceTarget(const fs::path& path) {
  ReplaceTarget target{path, {}, false, fs::perms::none};
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    target.failure = errno == ENOENT ? temporaryNameProblem(path) : reason(errno);
    return target;
  }
  if (S_ISLNK(info.st_mode)) {
    if (::stat(path.c_str(), &info) != 0) {
      target.failure = errno == ENOENT ? "a link to a missing file" : reason(errno);
      return target;
    }
    std::error_code error;
    target.path = fs::canonical(path, error);
    if (error) {
      target.failure = reason(error.value());
      return target;
    }
  }
  if (S_ISDIR(info.st_mode)) {
    target.failure = reason(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    target.failure = "not a regular file";
  } else {
    target.failure = temporaryNameProblem(target.path);
  }
  target.exists = true;
  target.mode = static_cast<fs::perms>(info.st_mode & 07777);
  return target;
}

std::string writeRefusal(const fs::path& path) {
  return ::access(path.c_str(), W_OK) == 0 ? std::string() : reason(errno);
}

std::string sharedFolderRefusal(const fs::path& path) {
  struct stat folder {
  }, name{}, file{};
  if (::stat(folderOf(path).c_str(), &folder) != 0) return {};
  if ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0) return {};
  const uid_t me = ::geteuid();
  const bool foreignName = ::lstat(path.c_str(), &name) == 0 && name.st_uid != me;
  const bool foreignFile = ::stat(path.c_str(), &file) == 0 && file.st_uid != me;
  if (!foreignName && !foreignFile) return {};
  return "owned by another user, in a folder others may write";
}

// Whether the target is still missing or a regular file, as it was when the new file was opened:
// nothing that took its place since (a device, a FIFO) is renamed over.
bool FileReplacement::targetStillReplaceable() {
  struct stat info {};
  if (::lstat(target_.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return true;
  failure_ = "not a regular file";
  return false;
}

bool FileReplacement::fail(int error) {
  failure_ = reason(error);
  return false;
}

bool FileReplacement::open(const fs::path& path) {
  abandon();
  failure_.clear();
  const ReplaceTarget target = replaceTarget(path);
  if (!target.failure.empty()) {
    failure_ = target.failure;
    return false;
  }
  target_ = target.path;
  mode_ = target.exists ? target.mode : newFileMode();
  int fd = -1;
  if (kind_ == Temporary::Unnamed && unnamedFilesCanBeNamed()) {
    fd = ::open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    // Without unnamed files (EOPNOTSUPP, or EISDIR from an older kernel), a named one is made.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(errno);
  }
  for (int tries = 0; fd < 0 && tries < kMostNameTries; ++tries) {
    const SignalsDelayed delayed;  // the name is held from the moment the file has it
    const fs::path name = freshTemporaryName(target_);
    if (name.empty()) return fail(errno);
    fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return fail(errno);
    if (!holdTemporaryName(name)) {
      ::unlink(name.c_str());
      ::close(fd);
      return fail(EMFILE);
    }
    temp_ = name;
  }
  if (fd < 0) return fail(EEXIST);
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    const int error = errno;
    ::close(fd);
    forgetTemporary();
    return fail(error);
  }
  return true;
}

// Gives the unnamed file a fresh name beside the target and renames that over the target, the
// two calls right after each other: only a kill -9 between them can leave the name behind.
// Ending signals are delayed by the caller meanwhile.
bool FileReplacement::nameAndPlace(std::FILE* file) {
  const int fd = ::fileno(file);
  const std::string viaProc = "/proc/self/fd/" + std::to_string(fd);
  for (int tries = 0; tries < kMostNameTries; ++tries) {
    const fs::path name = freshTemporaryName(target_);
    if (name.empty()) return fail(errno);
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) != 0 &&
        ::linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return fail(errno);
    }
    if (targetStillReplaceable() && std::rename(name.c_str(), target_.c_str()) == 0) return true;
    const int error = errno;
    ::unlink(name.c_str());
    return failure_.empty() ? fail(error) : false;
  }
  return fail(EEXIST);
}

bool FileReplacement::commit(Durability durability) {
  if (!file_) return fail(EBADF);
  failure_.clear();
  std::FILE* file = file_;
  file_ = nullptr;
  const int fd = ::fileno(file);
  const SignalsDelayed delayed;  // from here the new file may have a name until it is the target
  const bool durable = durability == Durability::Durable;
  bool ok = std::fflush(file) == 0 && (!durable || ::fsync(fd) == 0) &&
            ::fchmod(fd, static_cast<mode_t>(mode_)) == 0;
  if (!ok) fail(errno);
  const bool unnamed = temp_.empty();
  if (ok && unnamed) ok = nameAndPlace(file);
  if (std::fclose(file) != 0 && ok && !unnamed) ok = fail(errno);
  if (ok && !unnamed) ok = targetStillReplaceable();
  if (ok && !unnamed && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = fail(errno);
  if (!ok) {
    forgetTemporary();
    return false;
  }
  dropTemporaryName(temp_);
  temp_.clear();
  if (durable) syncFolder(folderOf(target_));
  return true;
}

void FileReplacement::forgetTemporary() {
  if (temp_.empty()) return;
  ::unlink(temp_.c_str());
  dropTemporaryName(temp_);
  temp_.clear();
}

void FileReplacement::abandon() {
  if (!file_) return;
  const SignalsDelayed delayed;
  std::fclose(file_);
  file_ = nullptr;
  forgetTemporary();
}

}  // namespace hoplark
