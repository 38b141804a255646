/*
 * Identifies a file by the device and inode numbers that stat reports.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace hoplark {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
  struct stat info {};
  // Any failure ends here, so a dangling link has no identity either.
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
}

}  // namespace hoplark
