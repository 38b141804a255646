#include "score/high_scores.h"

#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
void showHighScores(Game&) {}
}  // namespace hoplark
