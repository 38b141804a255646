#pragma once
// The jump: it rises two rows in one pass and comes down two rows in the next.

#include <string_view>

#include "game/core/game_state.h"

namespace hoplark {

inline constexpr std::string_view kJumpLeftKey = "7";
inline constexpr std::string_view kJumpRightKey = "9";

// After the move and the settling checks of a pass: the second half of a jump that rose in the
// pass before.
void jumpDescent(Game& g);
// Last before the end-of-pass tests: the first half of a jump, for keyUp, "7" or "9" off a ladder.
void jumpStart(Game& g);

}  // namespace hoplark
