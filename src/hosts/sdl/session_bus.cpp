#include "hosts/sdl/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace hoplark {

namespace {

// A connection to a path that is not a socket is refused on the spot, with no fork.
constexpr const char* kRefusingAddress = "unix:path=/dev/null";

bool hasText(const char* value) {
  return value && *value;
}

bool runtimeBusExists() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!hasText(runtime)) return false;
  struct stat info {};
  return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

bool declineSessionBusAutolaunch() {
  if (hasText(std::getenv("DBUS_SESSION_BUS_ADDRESS")) || runtimeBusExists()) return false;
  return ::setenv("DBUS_SESSION_BUS_ADDRESS", kRefusingAddress, 1) == 0;
}

}  // namespace hoplark
