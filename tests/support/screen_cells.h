#pragma once
// What the tests read off the screen's text cells.

#include <set>
#include <sstream>
#include <string>

#include "machine/screen.h"

namespace hoplark::testing {

// The colours other than 0 in text cell (row, column), both counted from 1.
inline std::set<int> cellColours(const Screen& screen, int row, int column) {
  std::set<int> colours;
  for (int y = 8 * (row - 1); y < 8 * row; ++y) {
    for (int x = 8 * (column - 1); x < 8 * column; ++x) {
      if (screen.pixel(x, y) != 0) colours.insert(screen.pixel(x, y));
    }
  }
  return colours;
}

// Text row `row` (from 1) of the screen's text dump.
inline std::string textRow(const Screen& screen, int row) {
  std::istringstream dump(screen.textDump());
  std::string line;
  for (int r = 1; r <= row && std::getline(dump, line); ++r) {
  }
  return line;
}

}  // namespace hoplark::testing
