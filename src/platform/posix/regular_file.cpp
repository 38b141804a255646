#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hoplark {

namespace {

OpenedFile failed(int error) {
  return {nullptr, error, std::generic_category().message(error)};
}

// A folder keeps its usual message; anything else that is not a regular file gets this one.
OpenedFile notRegular(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return failed(EISDIR);
  return {nullptr, 0, "not a regular file"};
}

}  // namespace

OpenedFile openRegularFile(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return failed(errno);
  if (!S_ISREG(info.st_mode)) return notRegular(info);
  // Not blocking in open: something may have taken the name since it was looked at.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = errno;
    ::close(fd);
    return S_ISREG(info.st_mode) ? failed(error) : notRegular(info);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  return {file, 0, {}};
}

}  // namespace hoplark
