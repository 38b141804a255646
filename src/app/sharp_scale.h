#pragma once
// The picture enlarged sharply in one pass by the processor: each picture pixel first repeated a
// whole number of times across and down, then the result stretched smoothly (linear filtering at
// pixel centres) to the place it fills. Across and down, most window pixels are a plain copy of
// one picture pixel; where the stretch lands between two, one blended pixel joins them. The
// output matches what a graphics card draws from the same two passes to within rounding.

#include <cstdint>
#include <span>
#include <vector>

#include "machine/screen.h"

namespace hoplark {

// For each window pixel along one axis: the two picture pixels it blends and the weight of the
// second, in 256ths (0 for a plain copy).
struct ScaleTap {
  std::uint16_t first = 0, second = 0;
  std::uint16_t weight = 0;
  bool operator==(const ScaleTap&) const = default;
};

// The taps of `size` window pixels showing `pictureSize` picture pixels each repeated `multiple`
// times before the stretch.
std::vector<ScaleTap> scaleTaps(int pictureSize, int multiple, int size);

class SharpScaler {
 public:
  // A place of width x height window pixels; the picture is first enlarged `across` times across
  // and `down` times down.
  SharpScaler(int width, int height, int across, int down);

  int width() const { return static_cast<int>(across_.size()); }
  int height() const { return static_cast<int>(down_.size()); }

  // Whether window row y shows anything of these picture rows.
  bool rowShows(int y, const Screen::Rows& rows) const;
  // Draws window row y of the picture (0xRRGGBB, 320x200, row by row) into `out`, which holds
  // width() pixels in the same form.
  void drawRow(int y, std::span<const std::uint32_t> picture, std::uint32_t* out) const;

 private:
  void expandRow(const std::uint32_t* pictureRow, std::uint32_t* out) const;

  std::vector<ScaleTap> across_, down_;
  bool plainAcross_ = true;
  int repeat_ = 1;  // across, when every tap is a plain copy of repeat_ window pixels
  mutable std::vector<std::uint32_t> blendRow_;
};

}  // namespace hoplark
