#pragma once
// A message a host shows over the picture (such as "Paused", or the key help): white letters of
// the game's 8x8 font on a black box with a white frame, centred, readable on any picture. It is
// drawn into the host's own copy of the picture (the window's, the page's), never into the game's
// screen.

#include <cstdint>
#include <span>
#include <string_view>

#include "machine/screen.h"

namespace hoplark {

using ShownPixels = std::span<std::uint32_t, Screen::kWidth * Screen::kHeight>;

// Draws the label centred on the picture (0xRRGGBB, row by row): its lines ("\n" between them)
// one under the other, from the left of the box. A line wider than the picture is cut to what
// fits, and lines below the picture are left out.
void drawLabel(ShownPixels picture, std::string_view text);

}  // namespace hoplark
