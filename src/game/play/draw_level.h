#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// Clears the screen, draws every tile of the Playfield and counts the items into itemsTotal.
void drawLevel(Game& g);

}  // namespace hoplark
