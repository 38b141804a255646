#include "platform/speaker.h"

// Placeholder: being written.
namespace hoplark {
int Speaker::queued(std::int64_t) const {
  return 0;
}
std::int64_t Speaker::endOfQueue(std::int64_t now) const {
  return now;
}
std::int64_t Speaker::nextEntryEnd(std::int64_t now) const {
  return now;
}
void Speaker::enqueue(std::int64_t now, const SoundEntry& entry) {
  history_.push_back({now, entry});
}
void Speaker::silence(std::int64_t) {}
void Speaker::setVolume(int percent) {
  volume_ = percent;
}
void Speaker::render(std::int64_t, std::vector<std::int16_t>&) {}
}  // namespace hoplark
