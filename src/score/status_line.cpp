#include "score/status_line.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void showStatus(Game&) {}
void bonusTick(Game&) {}
}  // namespace hoplark
