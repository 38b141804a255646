/*
 * Opens the game's screen once, then enters an endless loop of steps that starts at Title.
 */
#include "game/sequence.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void startUp(Game& g) {
  g.m.openScreen();
}
Step runStep(Game& g, Step) {
  g.m.quitGame();
}
void runGame(Game& g) {
  startUp(g);
  Step step = Step::Title;
  for (;;) step = runStep(g, step);
}
}  // namespace hoplark
