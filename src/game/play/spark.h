#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// Whether a call of sparkTick counts toward the divider: the key wait's calls do, so that the
// spark moves on every tickDivider-th of them; a figure step moves it every time.
enum class SparkDivider { Applied, Skipped };

// One step of the homing spark.
void sparkTick(Game& g, SparkDivider divider);

}  // namespace hoplark
