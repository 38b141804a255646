#pragma once
// Small operations the screens and loops share.

#include <string_view>

#include "game/core/game_state.h"

namespace hoplark {

void centerText(Game& g, float row, std::string_view text);
void drainKeys(Game& g, float n);
void waitForKey(Game& g);

}  // namespace hoplark
