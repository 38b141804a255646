#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// Start-up: seeds the generator, installs the Esc trap and the bonus event, fills the fields
// with their start values and opens the screen.
void startUp(Game& g);

}  // namespace hoplark
