#pragma once

namespace hoplark {

// How the play loop hands a level back to the level cycle.
enum class PlayOutcome { LifeLost, Quit, LevelDone };

}  // namespace hoplark
