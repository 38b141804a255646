#include "play/items.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void takeItem(Game&) {}
void completeLevel(Game&) {}
}  // namespace hoplark
