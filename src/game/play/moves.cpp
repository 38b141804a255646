/*
 * Moves the figure pixel by pixel, then brings its cell into line: eight one-pixel steps make one
 * cell. Each step goes through drawPlayer, so the spark moves on during a walk or climb too.
 */
#include "game/play/moves.h"

#include "game/play/figure.h"

namespace hoplark {

void figureSteps(Game& g, int frames, float dx, float dy) {
  GameState& s = g.s;
  for (int i = 0; i < frames; ++i) {
    s.figure.px += dx;
    s.figure.py += dy;
    drawPlayer(g, s.figure.px, s.figure.py);
  }
}

// The cell fields name the old cell until the eighth step has been drawn.
void walkRight(Game& g) {
  figureSteps(g, 8, 1, 0);
  g.s.figure.col += 1;
}

void walkLeft(Game& g) {
  figureSteps(g, 8, -1, 0);
  g.s.figure.col -= 1;
}

void climbUp(Game& g) {
  figureSteps(g, 8, 0, -1);
  g.s.figure.row -= 1;
}

void climbDown(Game& g) {
  figureSteps(g, 8, 0, 1);
  g.s.figure.row += 1;
}

void runMoveForKey(Game& g) {
  const GameState& s = g.s;
  const std::string& key = s.lastKey;
  // Walking right stops at column 39, walking left at column 2.
  if (key == s.keyRight && s.figure.col < 39) {
    walkRight(g);
  } else if (key == s.keyLeft && s.figure.col > 2) {
    walkLeft(g);
  } else if (key == s.keyUp && s.level.playfield.at(s.figure.col, s.figure.row) == kLadder) {
    // Up tests the figure's own cell, down the one below it.
    climbUp(g);
  } else if (key == s.keyDown && s.level.playfield.at(s.figure.col, s.figure.row + 1) == kLadder) {
    climbDown(g);
  }
}

}  // namespace hoplark
