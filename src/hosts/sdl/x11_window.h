#pragma once
// What the X server itself says of the window, where SDL's own account can be wrong: whether the
// server offers direct rendering (without it, OpenGL is drawn by the processor), and the size the
// window really has (without a window manager a full-screen request changes nothing, though SDL
// takes the window to be as large as the screen).

#include <SDL.h>

#include <chrono>
#include <optional>

namespace hoplark {

// Nothing when the window is not on an X server.
std::optional<bool> x11DirectRendering(SDL_Window* window);

struct X11Size {
  int width = 0, height = 0;
};
std::optional<X11Size> x11WindowSize(SDL_Window* window);

// Moves and sizes the window on the X server itself, as a window manager would; false when the
// window is not on one.
bool x11MoveResize(SDL_Window* window, const SDL_Rect& place);

// Whether events wait to be read: on the connection, or already read into the X library's queue.
// Nothing when the window is not on an X server.
std::optional<bool> x11EventsWaiting(SDL_Window* window);
// Whether events were already read into the X library's queue, where a wait on the connection
// does not see them. Nothing when the window is not on an X server.
std::optional<bool> x11EventsQueued(SDL_Window* window);

// The connection to the X server, to wait on for events without asking the server.
std::optional<int> x11ConnectionFd(SDL_Window* window);

// Waits at most `longest` for that connection to have something to read: whether it has (a wait
// broken by a signal counts as having something); nothing when the connection failed.
std::optional<bool> x11WaitOnConnection(int fd, std::chrono::nanoseconds longest);

}  // namespace hoplark
