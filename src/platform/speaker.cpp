#include "platform/speaker.h"

#include <algorithm>

namespace hoplark {

// The queue is the tail of the history from queueFront_ on: entries follow one another without
// overlap, so those still unfinished at any later time are a run at its end.

int Speaker::queued(std::int64_t now) const {
  int count = 0;
  for (std::size_t i = queueFront_; i < history_.size(); ++i) {
    if (history_[i].end() > now) ++count;
  }
  return count;
}

std::int64_t Speaker::endOfQueue(std::int64_t now) const {
  if (queueFront_ == history_.size()) return now;
  return std::max(now, history_.back().end());
}

std::int64_t Speaker::nextEntryEnd(std::int64_t now) const {
  for (std::size_t i = queueFront_; i < history_.size(); ++i) {
    if (history_[i].end() > now) return history_[i].end();
  }
  return now;
}

void Speaker::enqueue(std::int64_t now, const SoundEntry& entry) {
  while (queueFront_ < history_.size() && history_[queueFront_].end() <= now) ++queueFront_;
  SoundEntry kept = entry;
  kept.micros = std::clamp<std::int64_t>(entry.micros, 0, kLongestEntryMicros);
  history_.push_back({endOfQueue(now), kept, std::nullopt});
  ++changes_;
}

void Speaker::silence(std::int64_t now) {
  for (std::size_t i = queueFront_; i < history_.size(); ++i) {
    Scheduled& s = history_[i];
    if (s.end() > now) s.cutAt = std::max(now, s.start);
  }
  queueFront_ = history_.size();
  ++changes_;
}

void Speaker::setVolume(int percent) {
  synth_.setVolume(percent);
}

void Speaker::render(std::int64_t until, std::vector<std::int16_t>& out) {
  synth_.render(history_, until, out);
}

void Speaker::renderAhead(std::int64_t until, std::vector<std::int16_t>& out) const {
  Synth ahead = synth_;
  ahead.render(history_, until, out);
}

}  // namespace hoplark
