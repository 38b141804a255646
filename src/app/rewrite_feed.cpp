#include "app/rewrite_feed.h"

#include <algorithm>
#include <cstdlib>

namespace hoplark {

std::int16_t& RewriteFeed::slot(std::int64_t at) {
  return ring_[static_cast<std::size_t>(at & (kRingSamples - 1))];
}

std::int16_t RewriteFeed::slot(std::int64_t at) const {
  return ring_[static_cast<std::size_t>(at & (kRingSamples - 1))];
}

bool RewriteFeed::quietAround(std::int64_t at) const {
  constexpr std::int64_t kSpan = kRate / 100;
  constexpr int kQuiet = 64;
  if (at - kSpan < known_ - kRingSamples || at + kSpan > known_) return false;
  for (std::int64_t i = at - kSpan; i < at + kSpan; ++i) {
    if (std::abs(static_cast<int>(slot(i))) >= kQuiet) return false;
  }
  return true;
}

// Each sample the device holds that now differs marks where the next write must begin.
void RewriteFeed::store(std::int64_t at, std::span<const std::int16_t> samples) {
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::int64_t here = at + static_cast<std::int64_t>(i);
    std::int16_t& kept = slot(here);
    if (placed_ && here >= from_ && here < held_ && here < dirty_ && kept != samples[i]) {
      dirty_ = here;
    }
    kept = samples[i];
  }
}

void RewriteFeed::push(std::span<const std::int16_t> samples) {
  store(written_, samples);
  written_ += static_cast<std::int64_t>(samples.size());
  known_ = std::max(known_, written_);
}

void RewriteFeed::pushAhead(std::span<const std::int16_t> samples) {
  store(written_, samples);
  known_ = written_ + static_cast<std::int64_t>(samples.size());
}

void RewriteFeed::placeAt(std::int64_t from) {
  placed_ = true;
  from_ = std::max(from, known_ - kRingSamples + 1);
  held_ = from_;
  dirty_ = kNone;
}

// Past what is known the device keeps what it was given last: the schedule as it stood then.
// Anything it holds that changed is written again from there, the rest of what is known after.
std::optional<RewriteFeed::Write> RewriteFeed::take() {
  if (!placed_) return std::nullopt;
  const std::int64_t begin = std::max(std::min(dirty_, held_), known_ - kRingSamples + 1);
  dirty_ = kNone;
  if (begin >= known_) return std::nullopt;
  out_.resize(static_cast<std::size_t>(known_ - begin));
  for (std::int64_t at = begin; at < known_; ++at) {
    out_[static_cast<std::size_t>(at - begin)] = slot(at);
  }
  held_ = std::max(held_, known_);
  return Write{begin, out_};
}

}  // namespace hoplark
