#pragma once
// Where the 320x200 picture goes in a window: sharply to fill it at its proportions, or by whole
// multiples across and down only. Both drawing paths (sdl_video.cpp, surface_picture.cpp) place it
// by this one function.

#include <SDL.h>

namespace hoplark {

// Where the picture goes in an output of the given size, and the whole multiples across and down
// of 320x200 it is first enlarged to with nearest-neighbour sampling before smooth filtering to
// that place. With integerScale the place is exactly those multiples, so nothing is filtered:
// each picture pixel is a block of multipleAcross x multipleDown window pixels (at 4:3 the pair
// whose ratio is nearest 1.2). An output too small for even 1x1 falls back to the smooth fit.
struct PictureLayout {
  SDL_Rect place{};
  int multipleAcross = 1, multipleDown = 1;
};
PictureLayout pictureLayout(int outputWidth, int outputHeight, bool aspect, bool integerScale);
// At 4:3 with whole multiples, the multiple down that goes with `across`: the whole number
// nearest 1.2 times it, so 1x1, 2x2, 3x4, 4x5, 5x6, 6x7...
int wholeMultipleDown(int across);

}  // namespace hoplark
