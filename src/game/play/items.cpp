#include "game/play/items.h"

#include <algorithm>
#include <iterator>

#include "game/effects/tune_catalogue.h"
#include "game/play/figure.h"
#include "game/score/status_line.h"
#include "machine/machine.h"
#include "machine/rounding.h"

namespace hoplark {

void takeItem(Game& g) {
  GameState& s = g.s;
  const float px = s.figure.px;
  const float py = s.figure.py;
  const int col = roundInt(s.figure.col);
  const int row = roundInt(s.figure.row);
  // The figure vanishes and the item shows again.
  g.m.restoreRect(px - 8, py - 16, s.figure.background);
  // Only one item a pass: the own cell's before the one above. Each box reaches one pixel
  // column into the cell to the right.
  if (s.level.playfield.at(col, row) == kItem) {
    s.level.playfield.set(col, row, kOpen);
    g.m.fillBox(px - 8, py - 8, px, py - 1, 0);
  } else {
    s.level.playfield.set(col, row - 1, kOpen);
    g.m.fillBox(px - 8, py - 16, px, py - 9, 0);
  }
  g.m.playMusic(sounds::itemTune);
  // The figure's column of its box, both cells, becomes the background it stands on.
  g.m.fillBox(px - 8, py - 16, px, py - 1, 0);
  g.m.saveRect(px - 8, py - 16, px + 7, py - 1, s.figure.background);
  drawPlayer(g, s.figure.px, s.figure.py);
  s.level.itemsTaken += 1;
  showStatus(g);
}

void completeLevel(Game& g) {
  GameState& s = g.s;
  const int last = static_cast<int>(std::size(sounds::levelFanfare)) - 1;
  const int r = std::clamp(roundInt(floorReal(g.m.randomUnit() * 3)), 0, last);
  s.score = s.score + s.level.itemsTaken + s.bonus;
  g.m.playMusic(sounds::foregroundSwitch);
  g.m.playMusic(sounds::levelFanfare[r]);
}

}  // namespace hoplark
