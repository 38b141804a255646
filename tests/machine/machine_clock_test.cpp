// The model clock, the periodic event, frames and waits of the Machine.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "machine/machine_port.h"
#include "machine/program_end.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;
using testing::TestGame;

TEST(MachineClock, OperationsCostTheirModelTime) {
  TestGame t;
  MachinePort& m = t.machine;
  m.emptyLoop(500);
  EXPECT_EQ(m.now(), 10000);
  m.emptyLoop(0.7f);  // below 1: no count at all
  EXPECT_EQ(m.now(), 10000);
  m.emptyLoop(2.9f);  // the whole part of the count
  EXPECT_EQ(m.now(), 10040);
  m.pollKey();
  EXPECT_EQ(m.now(), 10540);
  m.fillBox(0, 0, 319, 199, 4);
  m.printText("drawing costs nothing");
  EXPECT_EQ(m.now(), 10540);
}

TEST(MachineClock, PaceScalesEveryCost) {
  MachineConfig config = testConfig();
  config.pace = 2;
  TestGame t("", config);
  t.machine.emptyLoop(10);
  t.machine.pollKey();
  EXPECT_EQ(t.machine.now(), 400 + 1000);
}

TEST(MachineClock, SecondsSinceMidnightStepsInHundredthsAndWraps) {
  MachineConfig config = testConfig();
  config.startCentis = 8640000 - 150;  // 23:59:58.50
  TestGame t("", config);
  MachinePort& m = t.machine;
  EXPECT_FLOAT_EQ(m.secondsSinceMidnight(), 86398.5f);
  m.emptyLoop(499);  // 9.98 ms: not yet a hundredth more
  EXPECT_FLOAT_EQ(m.secondsSinceMidnight(), 86398.5f);
  m.emptyLoop(1);
  EXPECT_FLOAT_EQ(m.secondsSinceMidnight(), 86398.51f);
  m.sleepOrKey(2);
  EXPECT_FLOAT_EQ(m.secondsSinceMidnight(), 0.51f);
}

struct EventFixture : ::testing::Test {
  TestGame t;
  MachinePort& m = t.machine;
  std::vector<std::int64_t> runs;
  void define() {
    m.definePeriodicEvent(10, [this] { runs.push_back(m.now()); });
  }
};

TEST_F(EventFixture, DefinedDisabledNeverRuns) {
  define();
  m.sleepOrKey(25);
  EXPECT_TRUE(runs.empty());
}

TEST_F(EventFixture, EnablingStartsAFullPeriodOnlyWhenDisabled) {
  define();
  m.enablePeriodicEvent();
  m.sleepOrKey(6);
  m.enablePeriodicEvent();  // already enabled: the period runs on
  while (runs.empty()) m.pollKey();
  EXPECT_EQ(runs[0], 10000000);
}

TEST_F(EventFixture, RunsOnlyAtServicePointsAndEveryPeriod) {
  define();
  m.enablePeriodicEvent();
  for (int i = 0; i < 60000; ++i) m.pollKey();  // 30 s of polls
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0], 10000000);
  EXPECT_EQ(runs[1], 20000000);
  EXPECT_EQ(runs[2], 30000000);
}

TEST_F(EventFixture, DisablingDropsADueRun) {
  define();
  m.enablePeriodicEvent();
  m.waitUntil(10000000, false, false);  // due now, but a wait is no service point
  m.disablePeriodicEvent();
  m.serviceEvents();
  EXPECT_TRUE(runs.empty());
}

TEST_F(EventFixture, OneStepKeepsADueRunOut) {
  define();
  m.enablePeriodicEvent();
  m.waitUntil(10000000, false, false);
  {
    Machine::OneStep step(m);
    m.serviceEvents();
    m.emptyLoop(3);
    EXPECT_TRUE(runs.empty());
  }
  m.serviceEvents();
  EXPECT_EQ(runs.size(), 1u);
}

TEST_F(EventFixture, HandlerIsNeverNested) {
  int depth = 0, deepest = 0;
  m.definePeriodicEvent(0.001f, [&] {
    deepest = std::max(deepest, ++depth);
    m.emptyLoop(200);  // longer than the period: due again inside
    --depth;
  });
  m.enablePeriodicEvent();
  m.emptyLoop(1000);
  EXPECT_EQ(deepest, 1);
}

// A long delay loop runs the handler at the first count at or past each due time, and reaches
// the host at the first count at or past each frame, as a loop of single counts would.
TEST(MachineClock, DelayLoopMeetsEveryDueEventAndFrameAtItsCount) {
  struct FrameHost : Host {
    std::vector<std::int64_t> syncs;
    void sync(MachinePort& machine, SyncPoint point) override {
      if (point == SyncPoint::Busy) syncs.push_back(machine.now());
    }
  } host;
  MachinePort m(host, testConfig());
  std::vector<std::int64_t> runs;
  m.definePeriodicEvent(0.00105f, [&] { runs.push_back(m.now()); });
  m.enablePeriodicEvent();
  m.emptyLoop(2000);  // 40 ms of 20 us counts
  EXPECT_EQ(m.now(), 40000);
  std::vector<std::int64_t> dueRuns;
  for (std::int64_t due = 1050; due <= 40000; due += 1050) dueRuns.push_back((due + 19) / 20 * 20);
  EXPECT_EQ(runs, dueRuns);
  std::vector<std::int64_t> frames;
  for (int f = 1; f * 1e6 / Machine::kFrameHz <= 40000; ++f) {
    const auto at = static_cast<std::int64_t>(std::llround(f * 1e6 / Machine::kFrameHz));
    frames.push_back((at + 19) / 20 * 20);
  }
  EXPECT_EQ(host.syncs, frames);
}

TEST_F(EventFixture, DueEventEndsSleepOrKeyEarlyAndRuns) {
  define();
  m.enablePeriodicEvent();
  m.sleepOrKey(9.5f);
  m.sleepOrKey(1);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], 10000000);
  EXPECT_EQ(m.now(), 10000000);
}

TEST(MachineClock, KeyEndsSleepOrKeyAndStaysForPollKey) {
  TestGame t;
  t.type("x");
  t.machine.sleepOrKey(1);
  EXPECT_EQ(t.machine.now(), 0);
  EXPECT_EQ(t.machine.pollKey(), "x");
}

// A host that needs no poll before its poll deadline is not reached by them, except at its
// frame boundaries; from the deadline on it is reached by every poll again.
TEST(MachineClock, PollsReachTheHostOnlyFromItsPollDeadline) {
  struct PollCounter : Host {
    std::vector<std::int64_t> syncs;
    void sync(MachinePort& machine, SyncPoint /*point*/) override {
      syncs.push_back(machine.now());
    }
    std::int64_t pollDeadline() const override { return 20000; }
  } host;
  MachinePort m(host, testConfig());
  for (int i = 0; i < 44; ++i) m.pollKey(true);  // to 22 ms
  const std::vector<std::int64_t> expected = {500, 14500, 20000, 20500, 21000, 21500, 22000};
  EXPECT_EQ(host.syncs, expected);
}

TEST(MachineFrames, WaitFrameAdvancesToEachFrameBoundary) {
  TestGame t;
  MachinePort& m = t.machine;
  m.openScreen();
  m.waitFrame();
  EXPECT_EQ(m.now(), 14268);  // 1 / 70.086 s
  EXPECT_EQ(m.framesPresented(), 1);
  m.waitFrame();
  EXPECT_EQ(m.now(), 28536);
  EXPECT_EQ(m.framesPresented(), 1);  // nothing changed: no frame presented
  m.fillBox(0, 0, 1, 1, 15);
  m.waitFrame();
  EXPECT_EQ(m.framesPresented(), 2);
}

TEST(MachineFrames, TheLastPictureIsPresentedWhenTheProgramEnds) {
  TestGame t;
  MachinePort& m = t.machine;
  m.openScreen();
  m.waitFrame();
  const std::int64_t before = m.framesPresented();
  m.printText("farewell", false);  // drawn between two frame boundaries
  EXPECT_THROW(m.quitGame(), ProgramEnd);
  EXPECT_EQ(m.framesPresented(), before + 1);
}

TEST(MachineRandom, SameSeedSameSequence) {
  MachineConfig config = testConfig();
  config.seed.reset();
  TestGame a("", config), b("", config);
  a.machine.seedRandom(43200.25f);
  b.machine.seedRandom(43200.25f);
  for (int i = 0; i < 100; ++i) {
    const float x = a.machine.randomUnit();
    EXPECT_EQ(x, b.machine.randomUnit());
    EXPECT_GE(x, 0.0f);
    EXPECT_LT(x, 1.0f);
  }
  TestGame c("", config);
  c.machine.seedRandom(43200.26f);
  EXPECT_NE(a.machine.randomUnit(), c.machine.randomUnit());
}

}  // namespace
}  // namespace hoplark
