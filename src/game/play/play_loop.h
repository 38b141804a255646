#pragma once

#include "game/core/game_state.h"
#include "game/play/play_outcome.h"

namespace hoplark {

// Runs passes until one of the outcomes; LevelDone after completeLevel has run.
PlayOutcome playLoop(Game& g);

}  // namespace hoplark
