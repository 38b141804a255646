#include "machine/speaker.h"

#include <algorithm>
#include <span>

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
  ++changes_;
}

void Speaker::setFilter(bool on) {
  if (on) {
    filter_.emplace(kSampleRate);
  } else {
    filter_.reset();
  }
  ++changes_;
}

namespace {

void renderWith(Synth& synth, std::optional<SpeakerFilter>& filter,
                std::span<const ScheduledSound> schedule, std::int64_t until,
                std::vector<std::int16_t>& out) {
  const std::size_t first = out.size();
  synth.render(schedule, until, out);
  // The filter sharpens the square's edges as a cone does, so its output rises past the plain
  // wave's half of full scale; it is held within full scale.
  if (filter) filter->apply(std::span(out).subspan(first), SpeakerFilter::kFullScale);
}

}  // namespace

void Speaker::render(std::int64_t until, std::vector<std::int16_t>& out) {
  renderWith(synth_, filter_, history_, until, out);
}

// Copies of the synthesiser and the cone run on: the samples ahead sound as the model will make
// them. While nothing changed, the samples the model made since the last time are those made
// ahead then, and only the samples past those are new.
void Speaker::renderAhead(std::int64_t until, std::vector<std::int16_t>& out) {
  const std::int64_t at = synth_.rendered();
  const bool kept = ahead_ && ahead_->changes == changes_ && ahead_->from <= at &&
                    at <= ahead_->from + static_cast<std::int64_t>(ahead_->samples.size());
  if (kept) {
    ahead_->samples.erase(ahead_->samples.begin(), ahead_->samples.begin() + (at - ahead_->from));
    ahead_->from = at;
  } else {
    ahead_ = Ahead{synth_, filter_, changes_, at, {}};
  }
  renderWith(ahead_->synth, ahead_->filter, history_, until, ahead_->samples);
  const std::int64_t last = std::max<std::int64_t>(0, until) * 6 / 125;  // as Synth::render
  const auto count =
      std::clamp<std::int64_t>(last - at, 0, static_cast<std::int64_t>(ahead_->samples.size()));
  out.insert(out.end(), ahead_->samples.begin(), ahead_->samples.begin() + count);
}

}  // namespace hoplark
