#include "play/draw_level.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void drawLevel(Game&) {}
}  // namespace hoplark
