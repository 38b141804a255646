#pragma once

#include "game/core/game_state.h"

namespace hoplark {

void takeItem(Game& g);
// Adds itemsTaken and bonus to the score and plays one of the three fanfares.
void completeLevel(Game& g);

}  // namespace hoplark
