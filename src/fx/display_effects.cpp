#include "fx/display_effects.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void gameOverFlash(Game&) {}
void resetColours(Game&) {}
}  // namespace hoplark
