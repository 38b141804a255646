#pragma once
// Where no display can be opened, SDL tries each of its video drivers in turn, and the Wayland
// library, asked to connect without a runtime folder to find its socket in, prints a line of its
// own ("XDG_RUNTIME_DIR is invalid ...") to standard error before the program can say why no
// window opened. A Wayland display that cannot be reached is not tried.

#include <string>

namespace hoplark {

// Whether a Wayland display could be reached from this environment: WAYLAND_DISPLAY names an
// absolute socket, or XDG_RUNTIME_DIR names the folder to look in. Null for a variable not set.
bool waylandReachable(const char* waylandDisplay, const char* runtimeFolder);

// SDL's video drivers, by name, "," between them, without Wayland's.
std::string driversWithoutWayland();

// Before SDL starts: unless the player chose the driver (SDL_VIDEODRIVER), a Wayland display
// that cannot be reached is left out of the drivers SDL tries. True when it was.
bool skipUnreachableWayland();

}  // namespace hoplark
