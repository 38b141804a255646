#pragma once
// One pass of the play loop, in this order: the key wait (unless a jump or a rope ride is under
// way), the move for the key, the settling checks, the second half of a jump that rose in the
// pass before, the first half of a new jump, and the end-of-pass tests.

#include <optional>
#include <string_view>

#include "game/core/game_state.h"
#include "game/play/play_outcome.h"

namespace hoplark {

inline constexpr std::string_view kLevelDoneKey = "N";
inline constexpr std::string_view kQuitKey = "\x1b";

// The texts the key wait accepts: the four direction keys, "7", "9", "N" and Esc, each exactly.
bool isAcceptedKey(const GameState& s, std::string_view key);

// The key wait: drains five typed-ahead keys, then polls until an accepted key is in lastKey,
// ticking the spark after each poll. False when the spark took a life: the key of that poll is
// dropped.
bool waitForMoveKey(Game& g);
// The end-of-pass tests: the first outcome that holds, or nothing when the next pass is to begin.
std::optional<PlayOutcome> checkPassEnd(Game& g);
// One pass; an outcome ends the loop.
std::optional<PlayOutcome> playPass(Game& g);

}  // namespace hoplark
