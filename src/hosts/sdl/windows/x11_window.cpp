// On Windows the window is never on an X server: every question is answered so.
#include "hosts/sdl/x11_window.h"

namespace hoplark {

std::optional<bool> x11DirectRendering(SDL_Window*) {
  return std::nullopt;
}

std::optional<X11Size> x11WindowSize(SDL_Window*) {
  return std::nullopt;
}

bool x11MoveResize(SDL_Window*, const SDL_Rect&) {
  return false;
}

std::optional<bool> x11EventsWaiting(SDL_Window*) {
  return std::nullopt;
}

std::optional<bool> x11EventsQueued(SDL_Window*) {
  return std::nullopt;
}

std::optional<int> x11ConnectionFd(SDL_Window*) {
  return std::nullopt;
}

std::optional<bool> x11WaitOnConnection(int, std::chrono::nanoseconds) {
  return std::nullopt;
}

}  // namespace hoplark
