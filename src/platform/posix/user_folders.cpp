/*
 * Makes and examines folders through POSIX calls, reporting failures as errno values and success
 * as 0.
 */
#include "platform/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace hoplark {

std::optional<std::filesystem::path> systemDataFolder() {
  return std::nullopt;
}

int makePrivateFolder(const std::filesystem::path& path) {
  // Anything already at the path counts as success, even a file or a link, and keeps its
  // permissions; folderFacts tells what it is.
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return 0;
  return errno;
}

FolderFacts folderFacts(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {errno, false, false, false, 0};
  return {0, S_ISLNK(info.st_mode), S_ISDIR(info.st_mode), info.st_uid != ::geteuid(),
          static_cast<std::uint32_t>(info.st_mode & 07777)};
}

}  // namespace hoplark
