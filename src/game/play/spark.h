#pragma once

#include "game/core/game_state.h"
#include "game/play/spark_pace.h"

namespace hoplark {

// One step of the homing spark. The key wait's calls count toward the divider (Applied), a
// figure step's call moves it at once (Skipped).
void sparkTick(Game& g, SparkDivider divider);

}  // namespace hoplark
