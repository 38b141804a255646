/*
 * Endings that leave through quitGame; control never returns to the caller.
 */
#pragma once

#include "game/core/game_state.h"

namespace hoplark {

[[noreturn]] void gameOver(Game& g);
[[noreturn]] void gameWon(Game& g);
[[noreturn]] void gameQuit(Game& g);

}  // namespace hoplark
