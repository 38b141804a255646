#include "game/play/jump.h"

#include "game/play/moves.h"

namespace hoplark {

void jumpDescent(Game& g) {
  GameState& s = g.s;
  if (s.jumpState != 1) return;
  // Near either edge the jump does not come down; the figure falls from its top instead.
  if (s.playerCol > 2 && s.playerCol < 38) {
    s.stepClickOn = 0;  // stays off until the next pass begins
    figureSteps(g, 8, s.jumpDx, 2);
    s.playerRow += 2;
    s.playerCol += s.jumpDx;
  }
  s.jumpState = 2;
}

void jumpStart(Game& g) {
  GameState& s = g.s;
  const std::string& key = s.lastKey;
  const bool jumpKey = key == s.keyUp || key == kJumpLeftKey || key == kJumpRightKey;
  if (!jumpKey || s.playfield.at(s.playerCol, s.playerRow) == kLadder) return;
  if (key == kJumpRightKey && s.playerCol < 38) {
    s.jumpDx = 2;
  } else if (key == kJumpLeftKey && s.playerCol > 2) {
    s.jumpDx = -2;
  } else {
    s.jumpDx = 0;
  }
  s.stepClickOn = 0;
  figureSteps(g, 4, s.jumpDx, -2);
  s.playerRow -= 1;
  figureSteps(g, 4, s.jumpDx, -2);
  s.playerRow -= 1;
  s.playerCol += s.jumpDx;
  s.stepClickOn = 1;
  s.jumpState = 1;
}

}  // namespace hoplark
