#include "play/death.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void loseLife(Game& g) {
  g.s.lives -= 1;
  g.s.lifeLost = 1;
}
}  // namespace hoplark
