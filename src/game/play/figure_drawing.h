#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// The figure drawn one step on at (px, py): the pacing delay, the background under its last box
// put back and the one under its new box saved, its legs one phase on, the figure. Nothing else
// moves: this is the whole of a step of the death fall.
void drawFigureAt(Game& g, float px, float py);

}  // namespace hoplark
