#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// One figure step: the figure drawn one step on at (px, py) (figure_drawing.h), one spark step,
// the click.
void drawPlayer(Game& g, float px, float py);

}  // namespace hoplark
