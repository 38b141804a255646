// The speaker: its queue in model time and the sound it renders.

#include "machine/speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "support/sound_measures.h"

namespace hoplark {
namespace {

using testing::amplitudeAt;

constexpr int kRate = Speaker::kSampleRate;
constexpr int kLag = Synth::kLatencySamples;
constexpr int kRamp = Synth::kRampSamples;
constexpr int kHalfScale = 16383;

// --- Queue -------------------------------------------------------------------------------------

TEST(SpeakerQueue, EntriesFollowOneAnotherAndCountUntilTheyHaveFinished) {
  Speaker s;
  s.enqueue(0, {440, 100});
  s.enqueue(10, {0, 50});
  s.enqueue(20, {500, 200});
  ASSERT_EQ(s.history().size(), 3u);
  EXPECT_EQ(s.history()[0].start, 0);
  EXPECT_EQ(s.history()[1].start, 100);
  EXPECT_EQ(s.history()[2].start, 150);
  const struct {
    std::int64_t now;
    int queued;
    std::int64_t endOfQueue, nextEntryEnd;
  } cases[] = {
      {0, 3, 350, 100},   {99, 3, 350, 100},  {100, 2, 350, 150}, {149, 2, 350, 150},
      {150, 1, 350, 350}, {349, 1, 350, 350}, {350, 0, 350, 350}, {900, 0, 900, 900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(s.queued(c.now), c.queued);
    EXPECT_EQ(s.endOfQueue(c.now), c.endOfQueue);
    EXPECT_EQ(s.nextEntryEnd(c.now), c.nextEntryEnd);
  }
}

TEST(SpeakerQueue, AnEntryQueuedAfterTheQueueRanDryStartsAtOnce) {
  Speaker s;
  EXPECT_EQ(s.endOfQueue(70), 70);
  EXPECT_EQ(s.nextEntryEnd(70), 70);
  s.enqueue(70, {440, 100});
  s.enqueue(500, {440, 100});
  s.enqueue(500, {0, 0});  // takes no time, but waits its turn
  EXPECT_EQ(s.history()[0].start, 70);
  EXPECT_EQ(s.history()[1].start, 500);
  EXPECT_EQ(s.history()[2].start, 600);
  EXPECT_EQ(s.queued(500), 2);
  EXPECT_EQ(s.queued(599), 2);
  EXPECT_EQ(s.queued(600), 0);
}

TEST(SpeakerQueue, SilenceCutsWhatSoundsDropsWhatWaitsAndKeepsWhatPlayed) {
  Speaker s;
  s.enqueue(0, {440, 100});  // played
  s.enqueue(0, {500, 100});  // sounding at 150
  s.enqueue(0, {0, 100});    // waiting
  s.silence(150);
  const auto& h = s.history();
  EXPECT_FALSE(h[0].cutAt);
  EXPECT_EQ(h[0].end(), 100);
  EXPECT_EQ(h[1].start, 100);
  EXPECT_EQ(h[1].cutAt, 150);
  EXPECT_EQ(h[1].end(), 150);
  EXPECT_EQ(h[2].start, 200);
  EXPECT_EQ(h[2].end(), 200);  // never sounded
  EXPECT_EQ(s.queued(150), 0);
  EXPECT_EQ(s.endOfQueue(150), 150);
  s.enqueue(160, {440, 10});
  EXPECT_EQ(h[3].start, 160);
  EXPECT_EQ(s.queued(160), 1);
}

// --- Sound -------------------------------------------------------------------------------------

// The output sample at which schedule time `micros` is heard.
std::size_t outputIndex(std::int64_t micros) {
  return static_cast<std::size_t>((micros * 6 + 124) / 125 + kLag);
}

std::vector<std::int16_t> render(Speaker& s, std::int64_t until) {
  std::vector<std::int16_t> out;
  s.render(until, out);
  return out;
}

std::vector<std::int16_t> tone(float hz, std::int64_t micros, int volume = 100) {
  Speaker s;
  s.setVolume(volume);
  s.enqueue(0, {hz, micros});
  return render(s, micros + 10000);
}

int peak(const std::vector<std::int16_t>& x) {
  int p = 0;
  for (std::int16_t v : x) p = std::max(p, std::abs(int{v}));
  return p;
}

// The frequency from the rising zero crossings, interpolated between samples.
double measuredFrequency(const std::vector<std::int16_t>& x, std::size_t from, std::size_t to) {
  double first = -1, last = -1;
  int crossings = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double at = static_cast<double>(i - 1) + -x[i - 1] / double(x[i] - x[i - 1]);
      if (first < 0) first = at;
      last = at;
      ++crossings;
    }
  }
  return (crossings - 1) / (last - first) * kRate;
}

TEST(SpeakerSound, FrequenciesAreThoseTheTimerCanMakeAndNoneAboveHalfTheSampleRate) {
  const struct {
    float hz;
    double sounds;
  } cases[] = {
      {440, 1193182.0 / 2712},
      {261.63f, 1193182.0 / 4561},
      {10000, 1193182.0 / 119},
      {37, 1193182.0 / 32248},
      {24000, 1193182.0 / 50},
      {24500, 0},
      {30000, 0},
      {32767, 0},
      {0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(timerFrequency(c.hz), c.sounds) << c.hz << " Hz";
  }
}

TEST(SpeakerSound, A440SoundsAtTheTimersQuantisedFrequency) {
  const auto x = tone(440, 1000000);
  const double hz = measuredFrequency(x, outputIndex(10000), outputIndex(990000));
  EXPECT_NEAR(hz, 439.964, 0.005);
}

TEST(SpeakerSound, PeakStaysWithinHalfScaleAndTheWaveHasNoOffset) {
  for (float hz : {37.0f, 100.0f, 440.0f, 1000.0f, 3000.0f, 6800.0f, 10000.0f, 17500.0f}) {
    SCOPED_TRACE(hz);
    const auto x = tone(hz, 1000000);
    EXPECT_LE(peak(x), kHalfScale);
    EXPECT_GE(peak(x), 12000);
    double sum = 0;
    for (std::int16_t v : x) sum += v;
    EXPECT_LT(std::abs(sum / static_cast<double>(x.size())), 20);
  }
}

TEST(SpeakerSound, PeakStaysWithinHalfScaleWhenPitchChangesMidCycle) {
  // The ringing of the last edges of one tone and the first of the next can add up.
  const struct { float first, second; } pairs[] = {{6601, 18845}, {460, 10000}, {1976, 2093}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(std::to_string(p.first) + " then " + std::to_string(p.second));
    Speaker s;
    s.enqueue(0, {p.first, 54945});
    s.enqueue(0, {p.second, 54945});
    EXPECT_LE(peak(render(s, 130000)), kHalfScale);
  }
}

TEST(SpeakerSound, VolumeScalesTheLevel) {
  const int full = peak(tone(440, 100000));
  EXPECT_NEAR(peak(tone(440, 100000, 50)), full / 2, 1);
  EXPECT_EQ(peak(tone(440, 100000, 0)), 0);
}

TEST(SpeakerSound, WhatTheSpeakerCannotPlayAndRestsAreSilent) {
  for (float hz : {0.0f, 24500.0f, 30000.0f}) {
    EXPECT_EQ(peak(tone(hz, 100000)), 0) << hz << " Hz";
  }
}

// A square wave sampled without band-limiting folds its harmonics back below 24 kHz.
TEST(SpeakerSound, HarmonicsAboveHalfTheSampleRateDoNotFoldBack) {
  const auto x = tone(10000, 1000000);
  const double f = timerFrequency(10000);
  const std::size_t from = outputIndex(10000), to = outputIndex(990000);
  const double fundamental = amplitudeAt(x, from, to, f);
  for (int harmonic : {3, 5, 7, 9}) {
    double alias = std::fmod(harmonic * f, kRate);
    if (alias > kRate / 2) alias = kRate - alias;
    EXPECT_LT(amplitudeAt(x, from, to, alias), fundamental * 1e-3) << "harmonic " << harmonic;
  }
}

// Within the ramp the level may not exceed the ramp's share of the band-limited square's peak.
void expectRamp(const std::vector<std::int16_t>& x, std::size_t at, bool rising) {
  const double kPeak = Synth::kLevel * 4 / std::numbers::pi + 100;
  for (int k = 0; k < kRamp; ++k) {
    const std::size_t i = rising ? at + k : at + kRamp - 1 - k;
    EXPECT_LE(std::abs(int{x[i]}), kPeak * (k + 1) / kRamp) << "sample " << i;
  }
}

TEST(SpeakerSound, TonesFadeInAndOutWithoutAJump) {
  const struct {
    const char* name;
    std::vector<SoundEntry> entries;  // the last one is the tone examined
  } cases[] = {
      {"a first tone", {{440, 50000}}},
      {"a tone after another left its wave mid-cycle", {{1000, 1300}, {0, 10000}, {440, 50000}}},
      {"a high tone", {{0, 1000}, {10000, 50000}}},
      {"a low tone", {{37, 100000}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Speaker s;
    for (const SoundEntry& e : c.entries) s.enqueue(0, e);
    const auto x = render(s, s.endOfQueue(0) + 10000);
    const Speaker::Scheduled& last = s.history().back();
    expectRamp(x, outputIndex(last.start), true);
    expectRamp(x, outputIndex(last.end()), false);
    for (std::size_t i = outputIndex(last.end()) + kRamp + kLag; i < x.size(); ++i) {
      ASSERT_EQ(x[i], 0) << "sample " << i;
    }
    EXPECT_GT(peak(x), 12000);
  }
}

TEST(SpeakerSound, OneToneSplitInTwoSoundsLikeTheWholeTone) {
  Speaker whole, split;
  whole.enqueue(0, {440, 300000});
  split.enqueue(0, {440, 123457});
  split.enqueue(0, {440, 176543});
  const auto a = render(whole, 320000), b = render(split, 320000);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_NEAR(a[i], b[i], 1) << "sample " << i;
}

TEST(SpeakerSound, ToneFollowsToneWithoutADip) {
  Speaker s;
  s.enqueue(0, {440, 100000});
  s.enqueue(0, {660, 100000});
  const auto x = render(s, 200000);
  // A square is near its full level except for a sample or two at each edge.
  int run = 0;
  for (std::size_t i = outputIndex(90000); i < outputIndex(110000); ++i) {
    run = std::abs(int{x[i]}) < Synth::kLevel / 2 ? run + 1 : 0;
    ASSERT_LT(run, 3) << "sample " << i;
  }
}

// What follows the cut (the output's lag and the fade) is out within Speaker::kTailMicros.
TEST(SpeakerSound, SilenceStopsTheToneWithAFade) {
  Speaker s;
  s.enqueue(0, {440, 1000000});
  auto x = render(s, 100000);
  s.silence(100000);
  const auto tail = render(s, 100000 + Speaker::kTailMicros);
  x.insert(x.end(), tail.begin(), tail.end());
  EXPECT_GT(peak(std::vector<std::int16_t>(x.begin() + 2000, x.begin() + 4800)), 12000);
  expectRamp(x, outputIndex(100000), false);
  const std::size_t quiet = outputIndex(100000) + kRamp + kLag;
  ASSERT_LT(quiet, x.size());
  for (std::size_t i = quiet; i < x.size(); ++i) ASSERT_EQ(x[i], 0) << "sample " << i;
}

TEST(SpeakerSound, RenderPutsOutEverySampleUpToTheGivenTime) {
  Speaker s;
  s.enqueue(0, {440, 30000});
  const struct {
    std::int64_t until;
    std::size_t total;
  } steps[] = {
      {0, 0},           {20, 0},          {21, 1},      {1000, 48}, {1000, 48},
      {999999, 47999},  {1000000, 48000}, {500, 48000},  // a time already rendered adds nothing
      {2000001, 96000},
  };
  std::vector<std::int16_t> out;
  for (const auto& step : steps) {
    s.render(step.until, out);
    EXPECT_EQ(out.size(), step.total) << "until " << step.until;
  }
}

TEST(SpeakerSound, RenderingInPiecesGivesTheSameSamples) {
  const std::vector<SoundEntry> tune = {
      {440, 20000}, {0, 5000}, {10000, 5494}, {523.25f, 30000}, {30000, 2000}, {37, 40000},
  };
  Speaker once, pieces;
  for (const SoundEntry& e : tune) {
    once.enqueue(0, e);
    pieces.enqueue(0, e);
  }
  const auto a = render(once, 150000);
  std::vector<std::int16_t> b;
  for (std::int64_t t = 0; t <= 150000; t += 777) pieces.render(t, b);
  pieces.render(150000, b);
  EXPECT_EQ(a, b);
}

// A device that plays ahead of the model plays what the model then makes, the cone's sound
// included, unless the game changes the schedule first. At each step the samples made ahead are
// those a copy of the speaker makes as it runs on: kept from the last step while nothing changed,
// made afresh after an entry is queued, the sound is stopped or the volume is set.
TEST(SpeakerSound, SamplesRenderedAheadAreThoseTheModelThenMakes) {
  for (const bool filter : {false, true}) {
    SCOPED_TRACE(filter ? "through the cone" : "plain");
    Speaker s;
    s.setFilter(filter);
    s.enqueue(0, {440, 20000});
    s.enqueue(0, {10000, 5494});
    s.enqueue(0, {523.25f, 30000});
    std::vector<std::int16_t> played;
    for (std::int64_t now = 0; now < 120000; now += 4321) {
      if (now == 8642) s.enqueue(now, {880, 15000});
      if (now == 47531) s.silence(now);
      if (now == 56173) s.enqueue(now, {300, 40000});
      if (now == 64815) s.setVolume(40);
      s.render(now, played);
      Speaker copy = s;
      std::vector<std::int16_t> made;
      copy.render(now + 50000, made);
      std::vector<std::int16_t> ahead;
      s.renderAhead(now + 50000, ahead);
      ASSERT_EQ(ahead, made) << "at " << now;
    }
  }
}

}  // namespace
}  // namespace hoplark
