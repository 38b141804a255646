#include "game/core/text_helpers.h"

#include <algorithm>

#include "machine/machine.h"
#include "machine/rounding.h"

namespace hoplark {

void centerText(Game& g, float row, std::string_view text) {
  // A text longer than 38 characters starts at column 1 rather than off the grid.
  const float column = 20.0f - static_cast<float>(text.size()) / 2.0f;
  const int start = std::max(1, roundInt(column));
  g.m.setCursor(static_cast<float>(roundInt(row)), static_cast<float>(start));
  g.m.printText(text);
}

void drainKeys(Game& g, float n) {
  for (int i = 1; static_cast<float>(i) <= n; ++i) g.m.pollKey();
}

void waitForKey(Game& g) {
  g.m.waitForKey();
}

}  // namespace hoplark
