#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// One figure step: pacing delay, background restore and save, legs one phase on, the figure,
// one spark step, the click.
void drawPlayer(Game& g, float px, float py);

}  // namespace hoplark
