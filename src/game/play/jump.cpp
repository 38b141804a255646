#include "game/play/jump.h"

#include "game/play/moves.h"

namespace hoplark {

void jumpDescent(Game& g) {
  GameState& s = g.s;
  if (s.jumpState != 1) return;
  // Near either edge the jump does not come down; the figure falls from its top instead.
  if (s.figure.col > 2 && s.figure.col < 38) {
    s.stepClickOn = false;  // stays off until the next pass begins
    figureSteps(g, 8, s.jumpDx, 2);
    s.figure.row += 2;
    s.figure.col += s.jumpDx;
  }
  s.jumpState = 2;
}

void jumpStart(Game& g) {
  GameState& s = g.s;
  const std::string& key = s.lastKey;
  const bool jumpKey = key == s.keyUp || key == kJumpLeftKey || key == kJumpRightKey;
  if (!jumpKey || s.level.playfield.at(s.figure.col, s.figure.row) == kLadder) return;
  if (key == kJumpRightKey && s.figure.col < 38) {
    s.jumpDx = 2;
  } else if (key == kJumpLeftKey && s.figure.col > 2) {
    s.jumpDx = -2;
  } else {
    s.jumpDx = 0;
  }
  s.stepClickOn = false;
  figureSteps(g, 4, s.jumpDx, -2);
  s.figure.row -= 1;
  figureSteps(g, 4, s.jumpDx, -2);
  s.figure.row -= 1;
  s.figure.col += s.jumpDx;
  s.stepClickOn = true;
  s.jumpState = 1;
}

}  // namespace hoplark
