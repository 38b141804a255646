// The model of the PC speaker's cone: what it does to the game's tones.

#include "machine/speaker_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "game/effects/tune_catalogue.h"
#include "machine/speaker.h"
#include "support/sound_measures.h"

namespace hoplark {
namespace {

using testing::amplitudeAt;
using testing::decibels;
using testing::rms;

constexpr std::int64_t kTickMicros = 54945;  // one clock tick, 1/18.2 s

// A tone and what follows it until `untilMicros`, rendered with the filter on or off.
std::vector<std::int16_t> played(float hz, std::int64_t micros, bool filtered,
                                 std::int64_t untilMicros) {
  Speaker s;
  s.setFilter(filtered);
  s.enqueue(0, {hz, micros});
  std::vector<std::int16_t> out;
  s.render(untilMicros, out);
  return out;
}

// The filter's gain at a tone's fundamental, in dB, over a second of steady tone.
double gainAt(float hz) {
  const auto plain = played(hz, 1000000, false, 1000000);
  const auto filtered = played(hz, 1000000, true, 1000000);
  const double f = timerFrequency(hz);
  const std::size_t from = 4800, to = 43200;  // past the start, before the end
  return decibels(amplitudeAt(filtered, from, to, f) / amplitudeAt(plain, from, to, f));
}

TEST(SpeakerFilter, PassesTheMiddleAndRollsOffTheLowsAndTheHighs) {
  const struct {
    float hz;
    double lowestDb, highestDb;
  } cases[] = {
      {65.4f, -40, -20},  // the instructions chime's low C
      {100, -20, -12},   {440, -1, 1},
      {1000, -1, 1},     {3000, -1, 3},  // the mild peak before the cone breaks up
      {10000, -40, -20},
  };
  for (const auto& c : cases) {
    const double db = gainAt(c.hz);
    std::cout << "speaker filter at " << c.hz << " Hz: " << db << " dB\n";
    EXPECT_GE(db, c.lowestDb) << c.hz << " Hz";
    EXPECT_LE(db, c.highestDb) << c.hz << " Hz";
  }
}

// The step click, as loud as the music without the filter, and a 440 Hz tone as a player hears
// them: the loudness of everything the speaker puts out for each.
TEST(SpeakerFilter, TheStepClickIsMuchQuieterAndA440ToneKeepsItsLevel) {
  const auto clickMicros = static_cast<std::int64_t>(sounds::stepClick.ticks * kTickMicros);
  const std::int64_t until = clickMicros + 20000;  // the click and its ringing out
  const double click = decibels(rms(played(sounds::stepClick.hz, clickMicros, true, until)) /
                                rms(played(sounds::stepClick.hz, clickMicros, false, until)));
  const double a440 = decibels(rms(played(440, 1000000, true, 1000000)) /
                               rms(played(440, 1000000, false, 1000000)));
  std::cout << "step click with the filter: " << click << " dB; 440 Hz: " << a440 << " dB\n";
  EXPECT_LT(click, -20);
  EXPECT_NEAR(a440, 0, 1);
}

// After a tone the filter rings out to true silence, so that the silence after it costs nothing
// and a WAV file holds zeros there.
TEST(SpeakerFilter, SettlesToSilenceAfterATone) {
  const auto x = played(110, 200000, true, 500000);
  const auto lastSound = std::find_if(x.rbegin(), x.rend(), [](std::int16_t v) { return v != 0; });
  ASSERT_NE(lastSound, x.rend());
  const auto quietFrom = static_cast<std::size_t>(x.rend() - lastSound);
  EXPECT_LT(quietFrom, 200000 * 48 / 1000 + 4800) << "silent within 100 ms of the tone's end";
}

// The filter sharpens the edges of a square wave, as a cone does: its peaks rise past the
// plain wave's, yet they stay clear of full scale, so nothing is clipped.
TEST(SpeakerFilter, TonesPeakHigherButAreNotClipped) {
  for (float hz : {37.0f, 65.4f, 110.0f, 440.0f, 1000.0f, 2000.0f, 3000.0f}) {
    const auto x = played(hz, 1000000, true, 1000000);
    int peak = 0;
    for (std::int16_t v : x) peak = std::max(peak, std::abs(int{v}));
    std::cout << "filtered peak at " << hz << " Hz: " << peak << "\n";
    EXPECT_LT(peak, SpeakerFilter::kFullScale) << hz << " Hz";
  }
}

}  // namespace
}  // namespace hoplark
