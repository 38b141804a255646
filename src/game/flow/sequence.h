#pragma once
// The screen sequence and the level cycle: one loop over the next step. None returns to the step
// before it; the endings end the program through quitGame.

#include "game/core/game_state.h"
#include "game/flow/step.h"
#include "machine/program_end.h"

namespace hoplark {

// Runs one step and names the next.
Step runStep(Game& g, Step step);
// The level cycle. With a life left the level starts, otherwise the game is over.
Step livesCheck(Game& g);
// A level start up to the play loop: the level drawn, the figure on its start cell after the
// rising tones, the bonus countdown running, the status line shown.
void startLevel(Game& g);
// Start-up, then the steps from the title on, until an ending ends the program.
[[noreturn]] void runGame(Game& g);

// Runs the game to its end, as each program's entry does, and says how it ended: the status a
// ProgramEnd carries, or a fatal error with its message (an unexpected exception as an
// "internal error").
GameEnd playToEnd(Game& g);

}  // namespace hoplark
