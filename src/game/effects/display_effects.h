#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// Four seconds of colour 2 flashing white and dark red while the picture shakes sideways.
void gameOverFlash(Game& g);
// Colour 2 becomes the darker green it keeps after a game over.
void resetColours(Game& g);

}  // namespace hoplark
