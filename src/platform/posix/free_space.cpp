/*
 * Multiplies the blocks open to unprivileged users by their size, in 64 bits; a null file gives
 * nullopt.
 */
#include "platform/free_space.h"

#include <sys/statvfs.h>

namespace hoplark {

std::optional<std::uint64_t> freeSpace(std::FILE* file) {
  struct statvfs info {};
  if (!file || ::fstatvfs(::fileno(file), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

}  // namespace hoplark
