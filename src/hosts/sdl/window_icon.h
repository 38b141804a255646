#pragma once
// The window's icon, which the desktop shows in its task bar and window list (an X server's
// _NET_WM_ICON): the program's own, given as pixels.

#include <SDL.h>

#include <cstdint>
#include <span>

namespace hoplark {

// Gives the window the square icon of `side` pixels (0xRRGGBB, row by row); false when SDL could
// not take it. Nothing for an empty icon.
bool setWindowIcon(SDL_Window* window, std::span<const std::uint32_t> rgb, int side);

}  // namespace hoplark
