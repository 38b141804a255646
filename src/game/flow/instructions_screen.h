#pragma once

#include <optional>

#include "game/core/game_state.h"

namespace hoplark {

// The pacing that a typed speed gives. Nothing when the speed's hundredfold does not round to a
// 32-bit signed integer.
std::optional<Pacing> pacingFor(float speed);

// The game's name, its author and the keys, then the speed prompt, which sets the pacing.
void instructionsScreen(Game& g);

}  // namespace hoplark
