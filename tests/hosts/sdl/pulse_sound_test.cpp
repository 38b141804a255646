// The game's own stream to a PulseAudio server, against a server of the test's own whose null
// sink is recorded (support/pulse_server.h): the samples the model makes are heard though the
// samples handed in ahead of them said silence (each is written again before the server reads it),
// and the server never runs out meanwhile.

#include "hosts/sdl/pulse_sound.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pulse_server.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;
using Clock = std::chrono::steady_clock;

// A square wave of 100 Hz, from model sample `from` on.
std::vector<std::int16_t> tone(std::int64_t from, int count) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    out[static_cast<std::size_t>(i)] = ((from + i) / 240) % 2 ? 8000 : -8000;
  return out;
}

TEST(PulseSound, TheModelsSamplesAreHeardThoughTheSamplesAheadOfThemSaidSilence) {
  if (!PulseServer::installed()) GTEST_SKIP() << "no pulseaudio (scripts/setup.sh --test)";
  const fs::path folder = testFolder();
  PulseServer server(folder);
  ASSERT_TRUE(server.ready()) << "the test's own PulseAudio server did not start";
  std::string whyNot;
  std::unique_ptr<PulseSound> sound = openPulseSound(whyNot);
  ASSERT_TRUE(sound) << whyNot;

  // 600 ms of a tone in steps of 5 ms, kept to real time, each step's samples ahead silent.
  constexpr int kSteps = 120, kStep = 240;
  const auto start = Clock::now();
  sound->setClock(start, 0);
  for (int step = 0; step < kSteps; ++step) {
    std::this_thread::sleep_until(start + 5ms * step);
    sound->play(tone(std::int64_t{step} * kStep, kStep));
    sound->playAhead(std::vector<std::int16_t>(2400, 0));
    sound->handOver();
  }
  std::this_thread::sleep_for(200ms);
  const std::string report = sound->report();
  sound.reset();
  const std::vector<std::int16_t> heard = server.recording();

  const long loud = loudSamples(heard);
  const long made = long{kSteps} * kStep;
  EXPECT_GT(loud, made * 8 / 10) << report;
  EXPECT_LT(loud, made * 11 / 10) << "the tone is heard no longer than it was made; " << report;
  EXPECT_TRUE(contains(report, " 0 underruns")) << report;
}

}  // namespace
}  // namespace hoplark
