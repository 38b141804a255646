/*
 * Works out for each axis which two picture pixels a window pixel mixes, then draws window rows
 * from those tables. The constructor builds both through scaleTaps; drawRow then expands one or
 * two picture rows across and blends them down, while rowShows consults the down table alone.
 */
#include "app/sharp_scale.h"

#include <algorithm>
#include <cmath>

namespace hoplark {

namespace {

// Blends two 0xRRGGBB colours, the second weighing w/256.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  // Red and blue share one multiplication: the weights add up to 256, so neither spills over, and
  // the added halves round to nearest.
  const std::uint32_t rb = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8 & 0xFF00FF;
  const std::uint32_t g = ((a & 0x00FF00) * v + (b & 0x00FF00) * w + 0x008000) >> 8 & 0x00FF00;
  return rb | g;
}

}  // namespace

std::vector<ScaleTap> scaleTaps(int pictureSize, int multiple, int size) {
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(size, 0)));
  const int enlarged = pictureSize * multiple;
  const double step = static_cast<double>(enlarged) / size;
  for (int i = 0; i < size; ++i) {
    // The centre of window pixel i in the enlarged picture, less half a pixel: linear filtering
    // blends the enlarged pixels on either side of it, held at the edges.
    const double at = (i + 0.5) * step - 0.5;
    // With 320 pixels doubled to 640 and stretched to 960, i = 2 gives at = 1.167: enlarged pixels
    // 1 and 2, hence picture pixels 0 and 1, weight 43.
    const double floorAt = std::floor(at);
    const int left = std::clamp(static_cast<int>(floorAt), 0, enlarged - 1);
    const int right = std::clamp(static_cast<int>(floorAt) + 1, 0, enlarged - 1);
    const auto weight = static_cast<int>(std::lround((at - floorAt) * 256));
    ScaleTap tap{static_cast<std::uint16_t>(left / multiple),
                 static_cast<std::uint16_t>(right / multiple), 0};
    if (weight >= 256) {
      tap.first = tap.second;
    } else if (tap.first != tap.second) {
      tap.weight = static_cast<std::uint16_t>(weight);
    }
    // Naming the first pixel twice keeps rowShows from answering for a picture row that adds
    // nothing.
    if (tap.weight == 0) tap.second = tap.first;
    taps[static_cast<std::size_t>(i)] = tap;
  }
  return taps;
}

SharpScaler::SharpScaler(int width, int height, int across, int down)
    : across_(scaleTaps(Screen::kWidth, across, width)),
      down_(scaleTaps(Screen::kHeight, down, height)),
      blendRow_(static_cast<std::size_t>(std::max(width, 0))) {
  // At an exact multiple step is 1 and every weight 0, so expandRow needs no taps.
  plainAcross_ = width == Screen::kWidth * across;
  repeat_ = across;
}

bool SharpScaler::rowShows(int y, const Screen::Rows& rows) const {
  const ScaleTap& tap = down_[static_cast<std::size_t>(y)];
  return rows[tap.first] || rows[tap.second];
}

void SharpScaler::expandRow(const std::uint32_t* pictureRow, std::uint32_t* out) const {
  if (plainAcross_) {
    for (int x = 0; x < Screen::kWidth; ++x) {
      std::fill_n(out + x * repeat_, repeat_, pictureRow[x]);
    }
    return;
  }
  for (const ScaleTap& tap : across_) {
    const std::uint32_t a = pictureRow[tap.first];
    *out++ = tap.weight == 0 ? a : blend(a, pictureRow[tap.second], tap.weight);
  }
}

// Calls share blendRow_ as scratch space, so two threads must not draw with one scaler at once.
void SharpScaler::drawRow(int y, std::span<const std::uint32_t> picture, std::uint32_t* out) const {
  const ScaleTap& tap = down_[static_cast<std::size_t>(y)];
  expandRow(picture.data() + tap.first * Screen::kWidth, out);
  if (tap.weight == 0) return;
  expandRow(picture.data() + tap.second * Screen::kWidth, blendRow_.data());
  for (std::size_t x = 0; x < blendRow_.size(); ++x)
    out[x] = blend(out[x], blendRow_[x], tap.weight);
}

}  // namespace hoplark
