#include "play/figure.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void drawPlayer(Game&, float, float) {}
}  // namespace hoplark
