#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace hoplark {

namespace {

bool isOpen(int descriptor) {
  return fcntl(descriptor, F_GETFD) != -1 || errno != EBADF;
}

}  // namespace

ClosedStreams openClosedStandardStreams() {
  ClosedStreams closed;
  bool* const flags[] = {&closed.input, &closed.output, &closed.error};
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (isOpen(descriptor)) continue;
    *flags[descriptor] = true;
    // The lowest free descriptor is the closed one; should the null device be missing, nothing
    // better can be done, and the program runs on as before.
    const int opened = open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened != -1 && opened != descriptor) close(opened);
  }
  return closed;
}

}  // namespace hoplark
