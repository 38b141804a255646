#pragma once
// The settling checks after the move of every pass: a ladder catches the figure, a girder lifts
// it, open space lets it fall, a rope carries it up, an item is taken.

#include "game/core/game_state.h"

namespace hoplark {

// The checks of a pass after its move. True when it ended in a fatal fall (loseLife has run).
bool settleFigure(Game& g);

// Eight clicking steps up onto the girder in the figure's cell; ends any jump.
void girderStepUp(Game& g);
// Falls at most two rows, silently; true when the cell below is still open after two (loseLife
// has run).
bool fallDown(Game& g);
// One row up the rope, clicking; the next pass reads no key.
void ropeRise(Game& g);

}  // namespace hoplark
