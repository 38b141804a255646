#pragma once

#include <cstdint>
#include <vector>

namespace hoplark {

// A rectangle of pixels taken off the screen by saveRect, in the form restoreRect puts back.
struct SavedRect {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row; colour 0 for pixels that were off the screen
};

}  // namespace hoplark
