#include "game/endings.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void gameOver(Game& g) {
  g.m.quitGame();
}
void gameWon(Game& g) {
  g.m.quitGame();
}
void gameQuit(Game& g) {
  g.m.quitGame();
}
}  // namespace hoplark
