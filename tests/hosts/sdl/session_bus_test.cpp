// Declining D-Bus's autolaunch: only where no session bus can be found, and never over one the
// desktop names.

#include "hosts/sdl/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/environment.h"
#include "support/files.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

// Sets `name` to `value`, or clears it where there is none, until `env` ends.
void setOrClear(testing::Environment& env, const std::string& name,
                const std::optional<std::string>& value) {
  if (value) {
    env.set(name, *value);
  } else {
    env.unset(name);
  }
}

// A listening socket at `path`, as a desktop's user bus.
int listenAt(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The structure starts zeroed and the copy stops one byte short of its end, so the path stays
  // terminated; a longer path would be cut.
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  // Binding is what creates the socket's file at the path, which the runtime folder's case needs.
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  return fd;
}

struct BusCase {
  const char* name;
  std::optional<std::string> address;  // DBUS_SESSION_BUS_ADDRESS before
  // NoRuntime clears XDG_RUNTIME_DIR; the others point it at a scratch folder that is empty, holds
  // a socket named bus, or holds a plain file of that name.
  enum { NoRuntime, EmptyRuntime, RuntimeWithBus, RuntimeWithFileNamedBus } runtime;
  bool declined;
};

TEST(SessionBus, AutolaunchIsDeclinedOnlyWhereNoBusCanBeFound) {
  const BusCase cases[] = {
      {"a named bus is kept", "unix:path=/run/user/1000/bus", BusCase::NoRuntime, false},
      {"the runtime folder's bus is kept", std::nullopt, BusCase::RuntimeWithBus, false},
      {"no address and no runtime folder", std::nullopt, BusCase::NoRuntime, true},
      {"an empty address counts as none", "", BusCase::EmptyRuntime, true},
      {"a plain file named bus is no bus", std::nullopt, BusCase::RuntimeWithFileNamedBus, true},
  };
  for (const BusCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that no bus file is left from the case before.
    const testing::ScratchFolder runtime;
    int socket = -1;
    if (c.runtime == BusCase::RuntimeWithBus) {
      socket = listenAt((runtime.path() / "bus").string());
      ASSERT_GE(socket, 0);
    }
    if (c.runtime == BusCase::RuntimeWithFileNamedBus)
      testing::writeFile(runtime.path() / "bus", "");
    // Made after the folder and so ended before it: the variables stop naming the folder before it
    // goes.
    testing::Environment env;
    setOrClear(env, "DBUS_SESSION_BUS_ADDRESS", c.address);
    setOrClear(
        env, "XDG_RUNTIME_DIR",
        c.runtime == BusCase::NoRuntime ? std::nullopt : std::optional(runtime.path().string()));
    EXPECT_EQ(declineSessionBusAutolaunch(), c.declined);
    const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (c.declined) {
      // An address that is set keeps the D-Bus library from autolaunching, and nothing answers at
      // this one.
      EXPECT_STREQ(after, "unix:path=/dev/null");
    } else {
      // Where a bus is found the variable must be untouched, which includes staying unset. The
      // null check comes first because a std::string cannot be made from a null pointer.
      EXPECT_EQ(after ? std::optional<std::string>(after) : std::nullopt, c.address);
    }
    // Closed only after the call, so the socket is still open while the function looks for a bus.
    if (socket >= 0) ::close(socket);
  }
}

}  // namespace
}  // namespace hoplark
