#include "game/play/draw_level.h"

#include "machine/machine.h"

namespace hoplark {

namespace {

// Two rails one pixel longer than the cell, so that a run of girders draws unbroken, joined by
// two struts.
void drawGirder(Machine& m, float x, float y) {
  m.drawLine(x, y, x + 8, y, 2);
  m.drawLine(x, y + 4, x + 8, y + 4, 2);
  m.drawLine(x + 2, y, x + 2, y + 4, 2);
  m.drawLine(x + 6, y, x + 6, y + 4, 2);
}

// 17 pixels wide and 9 tall, reaching into both neighbours and the cell below, with one rung.
void drawLadder(Machine& m, float x, float y) {
  m.fillBox(x - 4, y, x - 3, y + 8, 1);
  m.fillBox(x - 4, y + 4, x + 12, y + 5, 1);
  m.fillBox(x + 12, y, x + 11, y + 8, 1);
}

// A zigzag of four 2x2 blocks that runs on into a rope cell below.
void drawRope(Machine& m, float x, float y) {
  m.fillBox(x + 2, y, x + 3, y + 1, 2);
  m.fillBox(x + 4, y + 2, x + 5, y + 3, 2);
  m.fillBox(x + 2, y + 4, x + 3, y + 5, 2);
  m.fillBox(x + 4, y + 6, x + 5, y + 7, 2);
}

void drawItem(Machine& m, float x, float y) {
  m.drawCircle(x + 4, y + 4, 2, 6);
}

}  // namespace

void drawLevel(Game& g) {
  g.s.level.itemsTotal = 0;
  g.m.clearScreen();
  // Reading order: where shapes overlap, the later cell wins.
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 40; ++c) {
      const float x = 8.0f * static_cast<float>(c - 1);
      const float y = 8.0f * static_cast<float>(r - 1);
      switch (g.s.level.playfield.at(c, r)) {
        case kGirder:
          drawGirder(g.m, x, y);
          break;
        case kLadder:
          drawLadder(g.m, x, y);
          break;
        case kRope:
          drawRope(g.m, x, y);
          break;
        case kItem:
          drawItem(g.m, x, y);
          g.s.level.itemsTotal += 1;
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace hoplark
