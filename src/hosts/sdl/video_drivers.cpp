/*
 * Reads the environment and, where it points to no Wayland socket, hints SDL to try its other
 * drivers, kept in SDL's own order.
 */
#include "hosts/sdl/video_drivers.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace hoplark {

bool waylandReachable(const char* waylandDisplay, const char* runtimeFolder) {
  // An absolute path needs no runtime folder; a bare name such as wayland-0 is looked up inside
  // one.
  if (waylandDisplay && waylandDisplay[0] == '/') return true;
  return runtimeFolder && runtimeFolder[0] != '\0';
}

std::string driversWithoutWayland() {
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (name == "wayland") continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  return drivers;
}

bool skipUnreachableWayland() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  if ((chosen && *chosen) ||
      waylandReachable(std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR"))) {
    return false;
  }
  return SDL_SetHint(SDL_HINT_VIDEODRIVER, driversWithoutWayland().c_str()) == SDL_TRUE;
}

}  // namespace hoplark
