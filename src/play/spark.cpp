#include "play/spark.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void sparkTick(Game&) {}
}  // namespace hoplark
