#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// How the play loop hands a level back to the level cycle.
enum class PlayOutcome { LifeLost, Quit, LevelDone };

// Runs passes until one of the outcomes; LevelDone after completeLevel has run.
PlayOutcome playLoop(Game& g);

}  // namespace hoplark
