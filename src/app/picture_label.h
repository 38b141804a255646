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

// Where a label stands: in the middle (what the game waits on: the pause, a question), or at the
// foot of the picture (a notice that lasts a few seconds while the game goes on under it).
enum class LabelPlace { Middle, Foot };

// The widest line a label shows, in letters.
inline constexpr std::size_t kLabelLetters = 37;

// Draws the label centred across the picture (0xRRGGBB, row by row), in its place: its lines
// ("\n" between them) one under the other, from the left of the box. A line wider than the
// picture is cut to what fits, and lines below the picture are left out.
void drawLabel(ShownPixels picture, std::string_view text, LabelPlace place = LabelPlace::Middle);

// The text broken into lines that fit a label: after a "/" or a blank where one is near the
// width, else at the width.
std::string fitToLabel(std::string_view text);

}  // namespace hoplark
