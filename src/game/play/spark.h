#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// One step of the homing spark.
void sparkTick(Game& g);

}  // namespace hoplark
