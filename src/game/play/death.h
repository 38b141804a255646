#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// The death sequence: the fall off the screen, the pause, the tune; one life less, lifeLost set.
void loseLife(Game& g);

}  // namespace hoplark
