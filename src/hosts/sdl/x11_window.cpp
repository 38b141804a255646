/*
 * Takes the X display and window out of SDL's window and puts its questions to Xlib or to the
 * connection's descriptor. Each function given a window goes through x11Handles first and answers
 * nothing, or false, when SDL runs on another window system. The wait needs only the descriptor
 * from x11ConnectionFd, so it calls neither SDL nor Xlib.
 */
#include "hosts/sdl/x11_window.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>
#include <ctime>

namespace hoplark {

namespace {

struct X11Handles {
  Display* display = nullptr;
  Window window = 0;
};

std::optional<X11Handles> x11Handles(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the struct, so it must be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return std::nullopt;
  return X11Handles{info.info.x11.display, info.info.x11.window};
}

}  // namespace

std::optional<bool> x11DirectRendering(SDL_Window* window) {
  const std::optional<X11Handles> x = x11Handles(window);
  if (!x) return std::nullopt;
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(x->display, "DRI3", &opcode, &event, &error) ||
         XQueryExtension(x->display, "DRI2", &opcode, &event, &error);
}

std::optional<X11Size> x11WindowSize(SDL_Window* window) {
  const std::optional<X11Handles> x = x11Handles(window);
  if (!x) return std::nullopt;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x->display, x->window, &attributes)) return std::nullopt;
  return X11Size{attributes.width, attributes.height};
}

bool x11MoveResize(SDL_Window* window, const SDL_Rect& place) {
  const std::optional<X11Handles> x = x11Handles(window);
  if (!x) return false;
  XMoveResizeWindow(x->display, x->window, place.x, place.y, static_cast<unsigned>(place.w),
                    static_cast<unsigned>(place.h));
  // Waits until the server has handled the move; False keeps the events already queued.
  XSync(x->display, False);
  return true;
}

std::optional<bool> x11EventsQueued(SDL_Window* window) {
  const std::optional<X11Handles> x = x11Handles(window);
  if (!x) return std::nullopt;
  return XEventsQueued(x->display, QueuedAlready) > 0;
}

std::optional<bool> x11EventsWaiting(SDL_Window* window) {
  const std::optional<X11Handles> x = x11Handles(window);
  if (!x) return std::nullopt;
  if (x11EventsQueued(window).value_or(false)) return true;
  pollfd connection{ConnectionNumber(x->display), POLLIN, 0};
  // The zero timeout makes poll return at once; its error result, -1, also counts as waiting.
  return poll(&connection, 1, 0) != 0;
}

std::optional<int> x11ConnectionFd(SDL_Window* window) {
  const std::optional<X11Handles> x = x11Handles(window);
  if (!x) return std::nullopt;
  return ConnectionNumber(x->display);
}

std::optional<bool> x11WaitOnConnection(int fd, std::chrono::nanoseconds longest) {
  pollfd display{fd, POLLIN, 0};
  const auto ns = longest.count();
  // 1,500,000,000 ns becomes 1 s and 500,000,000 ns.
  const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  const int ready = ppoll(&display, 1, &wait, nullptr);
  // After a signal, ready is -1 with EINTR and falls through to true; 0, when the time ran out,
  // gives false.
  if (ready < 0 && errno != EINTR) return std::nullopt;
  return ready != 0;
}

}  // namespace hoplark
