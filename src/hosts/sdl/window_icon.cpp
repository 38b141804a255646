/*
 * Copies the pixels, makes them opaque and hands them to SDL as a 32-bit surface.
 */
#include "hosts/sdl/window_icon.h"

#include <vector>

namespace hoplark {

bool setWindowIcon(SDL_Window* window, std::span<const std::uint32_t> rgb, int side) {
  // A side of 16 needs exactly 256 pixels.
  if (rgb.empty() || side <= 0 || rgb.size() != static_cast<std::size_t>(side) * side) {
    return false;
  }
  std::vector<std::uint32_t> argb(rgb.begin(), rgb.end());
  for (std::uint32_t& pixel : argb) pixel |= 0xFF000000u;  // opaque
  // The surface borrows argb's memory, so argb must outlive it.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(argb.data(), side, side, 32, side * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace hoplark
