/*
 * Bounds-checked access to the tile grid: writes outside it are dropped, and real-valued positions
 * are rounded to a cell before the check.
 */
#include "game/core/playfield.h"

#include "machine/rounding.h"

namespace hoplark {

char Playfield::at(int column, int row) const {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return kOpen;
  return cells_[column][row];
}

char Playfield::at(float column, float row) const {
  return at(roundInt(column), roundInt(row));
}

void Playfield::set(int column, int row, char tile) {
  if (column < 0 || column >= kColumns || row < 0 || row >= kRows) return;
  cells_[column][row] = tile;
}

void Playfield::setRow(int row, std::string_view text) {
  // Text index 0 lands in column 1; column 0 keeps what it held.
  for (int c = 1; c <= 40; ++c) {
    set(c, row, c <= static_cast<int>(text.size()) ? text[c - 1] : kEmptyCell);
  }
}

}  // namespace hoplark
