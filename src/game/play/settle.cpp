/*
 * Settles the figure on what its own cell and the cells above and below hold. The branches of
 * settleFigure exclude one another, tried in the order girder, fall, rope, item, so a pass takes
 * at most one of them. jumpState links this to the pass loop: 0 allows a fall, 2 marks a rope
 * ride.
 */
#include "game/play/settle.h"

#include "game/play/death.h"
#include "game/play/items.h"
#include "game/play/moves.h"

namespace hoplark {

namespace {

// The figure's cell, the cell above and the cell below; a cell below the grid reads as open space.
char cellHere(const GameState& s) {
  return s.level.playfield.at(s.figure.col, s.figure.row);
}
char cellAbove(const GameState& s) {
  return s.level.playfield.at(s.figure.col, s.figure.row - 1);
}
char cellBelow(const GameState& s) {
  return s.level.playfield.at(s.figure.col, s.figure.row + 1);
}

}  // namespace

void girderStepUp(Game& g) {
  figureSteps(g, 8, 0, -1);
  g.s.figure.row -= 1;
  g.s.jumpState = 0;
}

bool fallDown(Game& g) {
  GameState& s = g.s;
  s.fallCount = 0;
  // From row 10 with rows 11 to 13 open, the figure stops in 12 with fallCount 2 and loses the
  // life; anything else in 13 avoids that.
  for (int row = 0; row < 2; ++row) {
    if (cellBelow(s) != kOpen) break;
    s.stepClickOn = false;
    figureSteps(g, 8, 0, 1);
    s.stepClickOn = true;
    s.figure.row += 1;
    s.fallCount += 1;
  }
  if (cellBelow(s) == kOpen && s.fallCount == 2) {
    loseLife(g);
    return true;
  }
  return false;
}

void ropeRise(Game& g) {
  figureSteps(g, 8, 0, -1);
  g.s.figure.row -= 1;
  g.s.jumpState = 2;
}

bool settleFigure(Game& g) {
  GameState& s = g.s;
  if (cellHere(s) == kLadder) s.jumpState = 0;
  if (cellHere(s) == kGirder) {
    girderStepUp(g);
  } else if (cellBelow(s) == kOpen && s.jumpState == 0 && cellHere(s) != kLadder) {
    return fallDown(g);
  } else if (cellHere(s) == kRope || cellAbove(s) == kRope) {
    ropeRise(g);
  } else if (cellHere(s) == kItem || cellAbove(s) == kItem) {
    takeItem(g);
  }
  return false;
}

}  // namespace hoplark
