#include "platform/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>

namespace hoplark {

namespace {

using Clock = std::chrono::steady_clock;

// How long to wait between two asks.
constexpr std::chrono::milliseconds kRetry{10};

class HeldFolder final : public FolderLock {
 public:
  explicit HeldFolder(int fd) : fd_(fd) {}
  ~HeldFolder() override { ::close(fd_); }  // which lets go of the lock
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

 private:
  int fd_;
};

std::string reasonOf(int error) {
  return std::generic_category().message(error);
}

}  // namespace

LockAttempt lockFolder(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
  // A folder opens for reading without waiting; a link in its place is not followed.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {nullptr, false, folder.string() + ": " + reasonOf(errno)};
  const Clock::time_point deadline = Clock::now() + patience;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {std::make_unique<HeldFolder>(fd), false, {}};
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) {
      ::close(fd);
      return {nullptr, false, folder.string() + ": " + reasonOf(error)};
    }
    if (Clock::now() >= deadline) {
      ::close(fd);
      return {nullptr, true, "another game keeps " + folder.string() + " locked"};
    }
    std::this_thread::sleep_for(kRetry);
  }
}

}  // namespace hoplark
