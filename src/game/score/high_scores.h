#pragma once

#include "game/core/game_state.h"

namespace hoplark {

// The record screen: loads, sorts and shows the table, takes a new best score, waits for a key.
void showHighScores(Game& g);

}  // namespace hoplark
