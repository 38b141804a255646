/*
 * Paints the first 25 texts of the level stream as a mosaic 40 boxes wide, one letter to a box.
 * Reading them moves the cursor shared with the level reader, so this must run before any level is
 * read or skipped.
 */
#include "game/flow/title_screen.h"

#include "game/core/text_helpers.h"
#include "game/flow/level_data.h"
#include "machine/machine.h"

namespace hoplark {

int titleColour(char letter) {
  switch (letter) {
    case 'W':
      return 15;
    case 'R':
      return 4;
    case 'M':
      return 5;
    case 'C':
      return 3;
    case 'Y':
      return 14;
    case 'G':
      return 2;
    case 'B':
      return 1;
    default:
      return 0;
  }
}

void titleScreen(Game& g) {
  for (int r = 1; r <= 25; ++r) {
    const float y = 8.0f * static_cast<float>(r - 1);
    g.s.level.rowText = readLevelText(g);
    for (int c = 1; c <= 40; ++c) {
      const float x = 8.0f * static_cast<float>(c - 1);
      const std::size_t i = static_cast<std::size_t>(c - 1);
      // A row shorter than 40 letters is filled up with blanks, which come out black.
      const char letter = i < g.s.level.rowText.size() ? g.s.level.rowText[i] : ' ';
      // Black boxes are painted too: the mosaic covers the whole screen.
      g.m.fillBox(x, y, x + 7, y + 7, static_cast<float>(titleColour(letter)));
    }
  }
  waitForKey(g);
}

}  // namespace hoplark
