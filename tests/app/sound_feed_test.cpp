#include "app/sound_feed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace hoplark {
namespace {

using namespace std::chrono_literals;
using Clock = SoundFeed::Clock;

constexpr int kPeriod = 256;
constexpr std::int64_t kLead = kPeriod + 144;  // one period and 3 ms

// A model making samples (silence, or a tone from sample `toneAt`) and a device taking a period
// at a time, each on a clock of its own.
struct FeedRun {
  SoundFeed feed{kPeriod};
  Clock::time_point start = Clock::now();
  std::int64_t made = 0;
  std::int64_t toneAt = -1;
  std::vector<std::int16_t> rise;  // the tone's first samples, before its full level
  std::vector<std::int16_t> heard;

  std::int16_t sample(std::int64_t at) const {
    if (toneAt < 0 || at < toneAt) return 0;
    const auto into = static_cast<std::size_t>(at - toneAt);
    return into < rise.size() ? rise[into] : std::int16_t{8000};
  }
  void make(std::int64_t until, Clock::time_point at) {
    std::vector<std::int16_t> samples;
    for (; made < until; ++made) samples.push_back(sample(made));
    feed.push(samples, at);
  }
  void take(std::int64_t modelSample, Clock::time_point at) {
    std::vector<std::int16_t> out(kPeriod, 1);
    feed.fill(out, modelSample, at);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  static Clock::time_point sampleTime(Clock::time_point start, std::int64_t sample) {
    return start + std::chrono::microseconds(sample * 1000000 / SoundFeed::kRate);
  }
};

// A tone heard from its first loud sample, whether its first edge is sharp or rounded off over a
// few samples as the model of the speaker's cone makes it.
TEST(SoundFeed, PlaysEachSampleOneLeadAfterItsModelTime) {
  const struct {
    const char* name;
    std::vector<std::int16_t> rise;
  } cases[] = {
      {"a sharp edge", {}},
      {"the cone's rounded edge", {8, 54, 181, 418, 763, 1191}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FeedRun r;
    EXPECT_EQ(r.feed.lead(), kLead);
    r.toneAt = 4800;
    r.rise = c.rise;
    // The model a millisecond ahead of real time; the device right on it.
    for (std::int64_t now = 0; now < 24000; now += kPeriod) {
      r.make(now + 48, FeedRun::sampleTime(r.start, now));
      r.take(now, FeedRun::sampleTime(r.start, now));
    }
    const SoundFeedStats& stats = r.feed.stats();
    EXPECT_EQ(stats.underruns, 0);
    EXPECT_EQ(stats.resyncs, 0);
    ASSERT_EQ(stats.latencyMs.size(), 1u);
    // The tone's first sample was made when model time reached it, less the model's millisecond
    // ahead, and handed over within one period of its lead.
    EXPECT_GE(stats.latencyMs[0], (kLead - kPeriod) * 1000.0 / SoundFeed::kRate);
    EXPECT_LE(stats.latencyMs[0], (kLead + 48) * 1000.0 / SoundFeed::kRate);
    // What was heard is the model's samples, one lead late.
    std::int64_t firstHeard = -1;
    for (std::size_t i = 0; i < r.heard.size() && firstHeard < 0; ++i) {
      if (r.heard[i] != 0) firstHeard = static_cast<std::int64_t>(i);
    }
    EXPECT_EQ(firstHeard, 4800 + kLead);
  }
}

TEST(SoundFeed, AModelThatFallsBehindIsCountedAsUnderruns) {
  FeedRun r;
  for (std::int64_t now = 0; now < 9600; now += kPeriod) {
    // From sample 4800 on the model makes nothing more: the device goes short.
    r.make(std::min<std::int64_t>(now + 48, 4800), FeedRun::sampleTime(r.start, now));
    r.take(now, FeedRun::sampleTime(r.start, now));
  }
  const SoundFeedStats& stats = r.feed.stats();
  EXPECT_GT(stats.underruns, 0);
  EXPECT_GT(stats.missingSamples, 0);
  EXPECT_LE(stats.missingSamples, 9600 - 4800);
}

TEST(SoundFeed, ADeviceOfAnotherPaceIsKeptOnTheRealClockWithoutUnderruns) {
  for (const double pace : {1.066, 0.94}) {
    SCOPED_TRACE(pace);
    FeedRun r;
    double deviceTime = 0;  // in samples of real time
    for (int call = 0; call < 400; ++call) {
      const auto now = static_cast<std::int64_t>(deviceTime);
      r.make(now + 48, FeedRun::sampleTime(r.start, now));
      r.take(now, FeedRun::sampleTime(r.start, now));
      deviceTime += kPeriod / pace;
    }
    const SoundFeedStats& stats = r.feed.stats();
    EXPECT_EQ(stats.underruns, 0);
    EXPECT_GT(stats.resyncs, 0);
  }
}

TEST(SoundFeed, RestartAfterAPauseFindsItsPlaceAfresh) {
  FeedRun r;
  r.make(4800, r.start);
  r.take(4800, FeedRun::sampleTime(r.start, 4800));
  r.feed.restart();
  // Model time stood still; real time went on a second.
  const auto later = FeedRun::sampleTime(r.start, 4800 + 48000);
  r.make(4800 + 480, later);
  r.take(4800 + 200, later);
  EXPECT_EQ(r.feed.stats().underruns, 0);
  EXPECT_EQ(r.feed.stats().resyncs, 0);
}

TEST(SoundFeed, ReportNamesTheFiguresInOneLine) {
  SoundFeedStats stats;
  stats.calls = 100;
  stats.underruns = 2;
  stats.latencyMs = {9.0, 7.0, 12.5};
  const std::string line = soundFeedReport(stats, 256, kLead);
  EXPECT_EQ(line,
            "sound: period 256 frames, lead 8.3 ms, latency 7.0/9.0/12.5 ms (min/median/max of 3 "
            "tones), 2 underruns in 100 calls, 0 late changes");
}

}  // namespace
}  // namespace hoplark
