// The Machine's tunes and tones in model time: foreground and background, a full queue, the
// speaker's samples on their way to a WAV file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/wav_file.h"
#include "game/effects/tune_catalogue.h"
#include "machine/machine_port.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;
using testing::TestGame;

constexpr std::int64_t kTick = 54945;  // one clock tick, 1/18.2 s

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

struct MachineSound : ::testing::Test {
  TestGame t;
  MachinePort& m = t.machine;
  Speaker& speaker = m.speaker();
  const std::vector<Speaker::Scheduled>& history() { return speaker.history(); }
};

TEST_F(MachineSound, AForegroundTuneReturnsWhenItHasBeenPlayed) {
  m.playMusic("T120 L4 C D E");
  EXPECT_EQ(m.now(), 1500000);
  ASSERT_EQ(history().size(), 6u);
  EXPECT_EQ(history()[0].start, 0);
}

TEST_F(MachineSound, ABackgroundTuneReturnsAtOnce) {
  m.playMusic("MB T120 L4 C D E");
  EXPECT_EQ(m.now(), 0);
  EXPECT_EQ(speaker.endOfQueue(0), 1500000);
}

TEST_F(MachineSound, AForegroundTuneWaitsForTheBackgroundNotesBeforeIt) {
  m.playMusic("MB T120 L4 C D");
  m.playMusic("MF E");
  ASSERT_EQ(history().size(), 6u);
  EXPECT_EQ(history()[4].start, 1000000);
  EXPECT_EQ(m.now(), 1500000);
}

// Legato notes of 14706 µs, one entry each: the call waits until the notes before the last one
// leave it a place among the 38.
TEST(MachineSoundQueue, AFullQueueMakesTheCallWaitForRoom) {
  const struct {
    const char* mode;
    int notes;
    int lastWaitsFor;  // the entry whose end makes room for the last one; -1: no wait
  } cases[] = {
      {"MB", 38, -1}, {"MB", 39, 0}, {"MB", 50, 11}, {"MF", 50, 49}, {"MF", 10, 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.notes));
    TestGame t;
    MachinePort& m = t.machine;
    m.playMusic(std::string(c.mode) + " ML T255 L64" + repeated("C", c.notes));
    const auto& h = m.speaker().history();
    ASSERT_EQ(h.size(), static_cast<std::size_t>(c.notes));
    const std::int64_t expected = c.lastWaitsFor < 0 ? 0 : h[c.lastWaitsFor].end();
    EXPECT_EQ(m.now(), expected);
    EXPECT_EQ(h.back().start, h.front().start + (c.notes - 1) * 14706);
  }
}

TEST_F(MachineSound, ANormalNoteTakesTwoPlacesInTheQueue) {
  m.playMusic("MB MN T255 L64" + repeated("C", 19));
  EXPECT_EQ(speaker.queued(0), Speaker::kQueueEntries);
  EXPECT_EQ(m.now(), 0);
  m.playTone(440, 1);  // waits for the first note's tone part
  EXPECT_EQ(m.now(), history()[0].end());
  EXPECT_EQ(history()[0].entry.micros, 12868);
}

TEST_F(MachineSound, MfAlonePlaysNothingYetWhatFollowsWaitsForTheSoundBeforeIt) {
  m.playMusic("MB T120 L4 C D");
  m.playMusic(sounds::foregroundSwitch);
  EXPECT_EQ(history().size(), 4u);
  EXPECT_TRUE(speaker.musicState().foreground);
  EXPECT_EQ(m.now(), 1000000);
  m.playMusic(sounds::levelFanfare[0]);
  EXPECT_EQ(history()[4].start, 1000000);
  EXPECT_EQ(m.now(), speaker.endOfQueue(0));
  EXPECT_EQ(m.now(), 1000000 + 2695316);
  m.playTone(440, 1);
  EXPECT_EQ(history().back().start, 1000000 + 2695316);
  EXPECT_EQ(m.now(), 1000000 + 2695316);
}

// The level's rising tones after a foreground fanfare: each waits for the one before it, so the
// last starts 16 ticks after the first and the game goes on while it sounds.
TEST_F(MachineSound, AForegroundToneWaitsForTheQueueToDrainThenReturnsAtOnce) {
  m.playMusic("MF");
  for (int hz = 440; hz <= 600; hz += 10) m.playTone(static_cast<float>(hz), 1);
  ASSERT_EQ(history().size(), 17u);
  EXPECT_EQ(m.now(), 16 * kTick);
  for (std::size_t i = 0; i < history().size(); ++i) {
    EXPECT_EQ(history()[i].start, static_cast<std::int64_t>(i) * kTick);
  }
  EXPECT_EQ(speaker.queued(m.now()), 1);
}

TEST_F(MachineSound, BackgroundTonesQueueBehindTheTuneAndWaitOnlyForRoom) {
  m.playMusic("MB T120 L4 C D");
  m.playTone(440, 1);
  EXPECT_EQ(m.now(), 0);
  EXPECT_EQ(history().back().start, 1000000);
  for (int i = 0; i < 33; ++i) m.playTone(10000, 0.1f);
  EXPECT_EQ(speaker.queued(0), 38);
  EXPECT_EQ(m.now(), 0);
  m.playTone(10000, 0.1f);  // the 39th waits for the first note
  EXPECT_EQ(m.now(), 437500);
}

TEST(MachineSoundTone, FrequencyAndLengthOutOfRangeStopTheGame) {
  const struct {
    float hz, ticks;
    bool legal;
  } cases[] = {
      {37, 1, true},     {36.6f, 1, true}, {36.4f, 1, false}, {32767, 1, true},
      {32768, 1, false}, {440, 0, true},   {440, -1, false},  {0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz, " + std::to_string(c.ticks) + " ticks");
    TestGame t;
    const int status = t.runPart([&](Game& g) { g.m.playTone(c.hz, c.ticks); });
    EXPECT_EQ(status, c.legal ? -1 : kExitFatal);
    EXPECT_EQ(t.fatalMessage, c.legal ? "" : kIllegalFunctionCall);
  }
}

TEST_F(MachineSound, EndingTheProgramSilencesWhatIsQueued) {
  m.playMusic("MB T120 L4 C D E");
  m.emptyLoop(5000);  // 100 ms
  EXPECT_EQ(t.runPart([](Game& g) { g.m.quitGame(); }), kExitEnded);
  EXPECT_EQ(history()[0].end(), 100000);
  EXPECT_EQ(history()[1].end(), history()[1].start);
  EXPECT_EQ(history()[5].end(), history()[5].start);
  EXPECT_EQ(speaker.queued(100000), 0);
}

TEST(MachineSoundWav, TheSpeakersSamplesReachTheWavFileAsModelTimePasses) {
  const auto folder = std::filesystem::path(HOPLARK_TEST_OUTPUT_DIR) / "machine_sound_test";
  std::filesystem::create_directories(folder);
  const auto path = folder / "tune.wav";
  WavWriter wav;
  ASSERT_TRUE(wav.open(path));
  MachineConfig config = testConfig(folder);
  config.synthesize = true;
  HeadlessHost host(HeadlessOptions{parseKeyScript("", "test"), 30, &wav});
  MachinePort m(host, config);
  m.playMusic("T120 L4 ML C");
  m.flushAudio();
  ASSERT_TRUE(wav.close());
  EXPECT_EQ(m.now(), 500000);
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 2 * 24000);
}

}  // namespace
}  // namespace hoplark
