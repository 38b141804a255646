// The game's own stream to a PulseAudio server, against a server of the test's own whose null
// sink is recorded (support/pulse_server.h): the samples the model makes are heard though the
// samples handed in ahead of them said silence (each is written again before the server reads it),
// the server never runs out meanwhile, and a game thread once held past the margin widens it.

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

// A server of the test's own, and the game's stream to it.
class PulseSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PulseServer::installed()) GTEST_SKIP() << "no pulseaudio (scripts/setup.sh --test)";
    server_.emplace(testFolder());
    ASSERT_TRUE(server_->ready()) << "the test's own PulseAudio server did not start";
    std::string whyNot;
    sound = openPulseSound(whyNot);
    ASSERT_TRUE(sound) << whyNot;
  }
  PulseServer& server() { return *server_; }

 private:
  std::optional<PulseServer> server_;  // made before the stream, and ended after it

 protected:
  std::unique_ptr<PulseSound> sound;
};

TEST_F(PulseSoundTest, TheModelsSamplesAreHeardThoughTheSamplesAheadOfThemSaidSilence) {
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
  const std::vector<std::int16_t> heard = server().recording();

  const long loud = loudSamples(heard);
  const long made = long{kSteps} * kStep;
  EXPECT_GT(loud, made * 8 / 10) << report;
  EXPECT_LT(loud, made * 11 / 10) << "the tone is heard no longer than it was made; " << report;
  EXPECT_TRUE(contains(report, " 0 underruns")) << report;
}

// The count in a report's "N late changes".
long lateChanges(const std::string& report) {
  const std::size_t end = report.find(" late changes");
  if (end == std::string::npos) return -1;
  const std::size_t begin = report.rfind(' ', end - 1);
  return std::stol(report.substr(begin + 1, end - begin - 1));
}

// Steps of 5 ms kept to real time: 200 ms of the tone, 200 ms quiet, 200 ms of the tone; before
// step 20 the game's thread is held 16 ms, past the margin, which leaves the writes that catch up
// late, and before step 100 15 ms, which the margin widened meanwhile covers.
TEST_F(PulseSoundTest, AThreadHeldPastTheMarginLeavesChangesLateOnceAndWidensIt) {
  sound->startIsOver();

  constexpr int kSteps = 120, kStep = 240;
  const std::map<int, std::chrono::milliseconds> holds{{20, 16ms}, {100, 15ms}};
  const auto start = Clock::now();
  sound->setClock(start, 0);
  auto due = start;
  std::string afterTheFirstHold;
  for (int step = 0; step < kSteps; ++step) {
    due = std::max(due, start + 5ms * step);
    if (const auto hold = holds.find(step); hold != holds.end()) due += hold->second;
    std::this_thread::sleep_until(due);
    if (step == 80) afterTheFirstHold = sound->report();
    const std::int64_t from = std::int64_t{step} * kStep;
    sound->play(step >= 40 && step < 80 ? std::vector<std::int16_t>(kStep, 0) : tone(from, kStep));
    sound->playAhead(std::vector<std::int16_t>(2400, 0));
    sound->handOver();
  }
  std::this_thread::sleep_for(200ms);
  const std::string report = sound->report();
  EXPECT_GE(lateChanges(afterTheFirstHold), 1) << afterTheFirstHold;
  EXPECT_EQ(lateChanges(report), lateChanges(afterTheFirstHold)) << report;
  const std::string margins = "margin 9 to ";
  ASSERT_TRUE(contains(report, margins)) << report;
  EXPECT_GT(std::stol(report.substr(report.find(margins) + margins.size())), 9)
      << "widened by the first hold; " << report;
  EXPECT_TRUE(contains(report, " 0 underruns")) << report;
}

}  // namespace
}  // namespace hoplark
