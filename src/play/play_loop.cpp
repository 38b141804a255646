#include "play/play_loop.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
PlayOutcome playLoop(Game& g) {
  g.m.quitGame();
}
}  // namespace hoplark
