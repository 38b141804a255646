#include "app/sound_feed.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace hoplark {

namespace {

constexpr std::int64_t kRingSamples = 1 << 15;  // 0.68 s: far more than the model runs ahead
constexpr std::int64_t kExtraLead = SoundFeed::kRate * 3 / 1000;  // 3 ms past one period
// How far the device may stray from the real clock before the feed jumps back into place: less
// ahead than the lead's margin, so that a device that runs fast never asks for samples not yet
// due; further behind, which only adds latency.
constexpr std::int64_t kStrayAhead = SoundFeed::kRate * 1 / 1000;
constexpr std::int64_t kStrayBehind = SoundFeed::kRate * 4 / 1000;
// A tone begins with a loud sample after this much quiet, less its rise: the band-limited edge
// and the model of the speaker's cone take a few samples from quiet to loud.
constexpr int kQuiet = 64;
constexpr int kLoud = 256;
constexpr std::int64_t kQuietBefore = SoundFeed::kRate * 10 / 1000;
constexpr std::int64_t kRise = 32;
constexpr std::size_t kLatenciesKept = 100000;

}  // namespace

std::string soundFeedReport(const SoundFeedStats& stats, int periodFrames, std::int64_t lead) {
  char line[256];
  std::vector<double> sorted = stats.latencyMs;
  std::sort(sorted.begin(), sorted.end());
  const double ms = 1000.0 / SoundFeed::kRate;
  if (sorted.empty()) {
    std::snprintf(line, sizeof line,
                  "sound: period %d frames, lead %.1f ms, no tone heard, %lld underruns in %lld "
                  "calls, %lld late changes",
                  periodFrames, static_cast<double>(lead) * ms,
                  static_cast<long long>(stats.underruns), static_cast<long long>(stats.calls),
                  static_cast<long long>(stats.lateChanges));
  } else {
    std::snprintf(line, sizeof line,
                  "sound: period %d frames, lead %.1f ms, latency %.1f/%.1f/%.1f ms "
                  "(min/median/max of %zu tones), %lld underruns in %lld calls, %lld late changes",
                  periodFrames, static_cast<double>(lead) * ms, sorted.front(),
                  sorted[sorted.size() / 2], sorted.back(), sorted.size(),
                  static_cast<long long>(stats.underruns), static_cast<long long>(stats.calls),
                  static_cast<long long>(stats.lateChanges));
  }
  return line;
}

SoundFeed::SoundFeed(int periodFrames)
    : ring_(static_cast<std::size_t>(kRingSamples), 0), lead_(periodFrames + kExtraLead) {}

void SoundFeed::setPeriod(int periodFrames) {
  lead_ = periodFrames + kExtraLead;
}

std::int16_t& SoundFeed::slot(std::int64_t at) {
  return ring_[static_cast<std::size_t>(at & (kRingSamples - 1))];
}

std::int16_t SoundFeed::slot(std::int64_t at) const {
  return ring_[static_cast<std::size_t>(at & (kRingSamples - 1))];
}

void SoundFeed::push(std::span<const std::int16_t> samples, Clock::time_point now) {
  // Samples already played ahead that the model now makes otherwise came too late.
  bool changed = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::int64_t at = written_ + static_cast<std::int64_t>(i);
    if (at >= read_) break;
    if (at < ahead_ && slot(at) != samples[i]) changed = true;
  }
  if (changed) ++stats_.lateChanges;
  quiet_ = false;
  write(written_, samples, now);
  written_ += static_cast<std::int64_t>(samples.size());
  for (Onset& onset : onsets_) {
    if (onset.sample < written_ && !onset.reached) onset.reached = now;
  }
  ahead_ = std::max(ahead_, written_);
}

void SoundFeed::pushAhead(std::span<const std::int16_t> samples, Clock::time_point now) {
  quiet_ = false;
  write(written_, samples, now);
  ahead_ = written_ + static_cast<std::int64_t>(samples.size());
}

bool SoundFeed::quietBefore(std::int64_t at) const {
  for (std::int64_t i = std::max<std::int64_t>(0, at - kRise - kQuietBefore); i < at - kRise; ++i) {
    if (std::abs(static_cast<int>(slot(i))) >= kQuiet) {
      return false;
    }
  }
  return true;
}

void SoundFeed::write(std::int64_t at, std::span<const std::int16_t> samples,
                      Clock::time_point now) {
  for (std::size_t i = 0; i < samples.size(); ++i)
    slot(at + static_cast<std::int64_t>(i)) = samples[i];
  // A tone begins with a loud sample after quiet; each is noted once, when first handed in.
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const std::int64_t here = at + static_cast<std::int64_t>(i);
    if (std::abs(static_cast<int>(samples[i])) < kLoud || here <= lastOnset_ + kQuietBefore) {
      continue;
    }
    if (quietBefore(here) && onsets_.size() < 64) {
      onsets_.push_back({here, now, std::nullopt});
      lastOnset_ = here;
    }
  }
}

void SoundFeed::fill(std::span<std::int16_t> out, std::int64_t modelSample, Clock::time_point now) {
  const auto n = static_cast<std::int64_t>(out.size());
  const std::int64_t target = modelSample - lead_;
  if (!placed_ || read_ > target + kStrayAhead || read_ < target - kStrayBehind) {
    if (placed_) ++stats_.resyncs;
    read_ = target;
    placed_ = true;
  }
  ++stats_.calls;
  std::int64_t owed = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    const std::int64_t at = read_ + i;
    const bool kept = at >= 0 && at < ahead_ && at >= ahead_ - kRingSamples;
    out[static_cast<std::size_t>(i)] = kept ? slot(at) : 0;
    if (!kept && at >= 0 && at < modelSample && !(quiet_ && at >= ahead_)) ++owed;
  }
  if (owed > 0) {
    ++stats_.underruns;
    stats_.missingSamples += owed;
  }
  noteOnsets(read_, std::min(read_ + n, ahead_), now);
  read_ += n;
}

// The tones whose first loud sample went out in this call: one begun later than its time (the
// model late) is heard from here on, so it counts from here too.
void SoundFeed::noteOnsets(std::int64_t /*from*/, std::int64_t to, Clock::time_point now) {
  std::erase_if(onsets_, [&](const Onset& onset) {
    if (onset.sample >= to) return false;
    if (stats_.latencyMs.size() < kLatenciesKept) {
      const Clock::time_point began =
          std::max(onset.handedIn, onset.reached.value_or(onset.handedIn));
      stats_.latencyMs.push_back(std::chrono::duration<double, std::milli>(now - began).count());
    }
    return true;
  });
}

void SoundFeed::restart() {
  placed_ = false;
  onsets_.clear();
  read_ = written_;
  ahead_ = written_;
}

}  // namespace hoplark
