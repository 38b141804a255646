#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// Prints lives, points and bonus on text row 25, as one step.
void showStatus(Game& g);
// The 10-second handler: 100 off the bonus with a beep while any is left.
void bonusTick(Game& g);

}  // namespace hoplark
