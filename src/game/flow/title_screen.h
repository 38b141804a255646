#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// Colour index of a title letter; any other character is black.
int titleColour(char letter);

// Paints the title picture from the head of LevelData as a mosaic of 8x8 boxes, then waits for
// a key.
void titleScreen(Game& g);

}  // namespace hoplark
