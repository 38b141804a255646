#pragma once
// The four moves of the direction keys: one cell right, left, up or down in eight one-pixel steps.

#include "game/core/game_state.h"

namespace hoplark {

// `frames` figure steps, each adding (dx, dy) to the figure's pixel position and drawing it there.
void figureSteps(Game& g, int frames, float dx, float dy);

void walkRight(Game& g);
void walkLeft(Game& g);
void climbUp(Game& g);
void climbDown(Game& g);

// The move of a pass, after its key wait: runs the first move whose key and condition hold, or
// none.
void runMoveForKey(Game& g);

}  // namespace hoplark
