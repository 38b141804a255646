// Windows has no session bus for SDL to look for: there is nothing to decline.
#include "hosts/sdl/session_bus.h"

namespace hoplark {

bool declineSessionBusAutolaunch() {
  return false;
}

}  // namespace hoplark
