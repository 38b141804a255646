#pragma once
// The grid of tiles of the current level: 41 columns (0-40) by 26 rows (0-25).

#include <array>
#include <string_view>

namespace hoplark {

// Tile characters. A cell that was never written holds kEmptyCell, which equals no tile and no
// space, so every comparison with a tile or a space is false for it.
inline constexpr char kOpen = ' ';
inline constexpr char kGirder = '=';
inline constexpr char kLadder = '#';
inline constexpr char kRope = '+';
inline constexpr char kItem = 'o';
inline constexpr char kEmptyCell = '\0';

class Playfield {
 public:
  static constexpr int kColumns = 41;
  static constexpr int kRows = 26;

  // Cells outside the grid read as open space (a fall below the lowest row is a fall).
  char at(int column, int row) const;
  char at(float column, float row) const;
  void set(int column, int row, char tile);
  // Columns 1..40 of a row from a level text; missing characters leave the cell empty.
  void setRow(int row, std::string_view text);

 private:
  std::array<std::array<char, kRows>, kColumns> cells_{};
};

}  // namespace hoplark
