#pragma once
// The program's icon, drawn with the game's own drawing code: the figure on a girder beside a
// ladder, below an item, cut 32x32 from the screen and enlarged without blur. The build writes it
// for the desktop (tools/icongen.cpp) and the program gives it to its window, from the same code.

#include "app/picture_files.h"

namespace hoplark {

// The side of the icon at factor 1, in pixels.
inline constexpr int kIconSide = 32;

// The icon enlarged `factor` times (each picture pixel a square of factor x factor).
Image iconPicture(int factor);

}  // namespace hoplark
