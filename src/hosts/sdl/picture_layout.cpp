#include "hosts/sdl/picture_layout.h"

#include <algorithm>
#include <optional>

#include "machine/screen.h"

namespace hoplark {

namespace {

constexpr int kWidth = Screen::kWidth;
constexpr int kHeight = Screen::kHeight;

// Whole multiples only: the largest picture whose pixels are each a block of whole window pixels,
// centred; nothing when not even the picture itself fits.
std::optional<PictureLayout> wholeLayout(int outputWidth, int outputHeight, bool aspect) {
  int across = outputWidth / kWidth;
  if (!aspect) across = std::min(across, outputHeight / kHeight);
  while (across >= 1 && aspect && wholeMultipleDown(across) * kHeight > outputHeight) --across;
  if (across < 1) return std::nullopt;
  PictureLayout layout;
  layout.multipleAcross = across;
  layout.multipleDown = aspect ? wholeMultipleDown(across) : across;
  const int w = kWidth * layout.multipleAcross, h = kHeight * layout.multipleDown;
  layout.place = {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
  return layout;
}

}  // namespace

// The whole number nearest 1.2 times `across` (6a/5 is never halfway between two).
int wholeMultipleDown(int across) {
  return (12 * across + 5) / 10;
}

PictureLayout pictureLayout(int outputWidth, int outputHeight, bool aspect, bool integerScale) {
  if (integerScale) {
    if (const std::optional<PictureLayout> whole = wholeLayout(outputWidth, outputHeight, aspect)) {
      return *whole;
    }
  }
  // The shown proportions: 4:3, or 320:200 for square pixels.
  const int across = aspect ? 4 : 8;
  const int down = aspect ? 3 : 5;
  int w = outputWidth, h = outputHeight;
  if (w * down > h * across) {
    w = h * across / down;
  } else {
    h = w * down / across;
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  PictureLayout layout;
  layout.place = {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
  layout.multipleAcross = std::max(1, std::min(w / kWidth, h / kHeight));
  layout.multipleDown = layout.multipleAcross;
  return layout;
}

}  // namespace hoplark
