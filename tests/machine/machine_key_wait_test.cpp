// A key wait that passes its idle polls at once ends exactly where polling one by one ends: the
// same key at the same model time, the same pictures presented, the same periodic runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/machine_port.h"
#include "machine/pc_key.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;

// Presses "k" at the first sync at or after `keyAt`, and offers idle polls up to `offer` (a
// moment at or before the key, as a host that knows its input would), or none.
class KeyAtHost : public Host {
 public:
  KeyAtHost(std::int64_t keyAt, std::optional<std::int64_t> offer) : keyAt_(keyAt), offer_(offer) {}
  void sync(MachinePort& machine, SyncPoint /*point*/) override {
    ++syncs;
    if (pressed_ || machine.now() < keyAt_) return;
    pressed_ = true;
    machine.keyboard().press(*keyPressFor(PcKey{PcKey::Kind::Char, 'k', 0}, {}));
  }
  std::int64_t idleUntil(MachinePort& machine) override {
    ++offers;
    return offer_ ? std::max(machine.now(), *offer_) : machine.now();
  }
  void audio(std::span<const std::int16_t> made) override {
    samples.insert(samples.end(), made.begin(), made.end());
  }
  int syncs = 0, offers = 0;
  std::vector<std::int16_t> samples;

 private:
  std::int64_t keyAt_;
  std::optional<std::int64_t> offer_;
  bool pressed_ = false;
};

struct Outcome {
  std::string key;
  std::int64_t now = 0;
  std::int64_t framesPresented = 0;
  std::vector<std::int64_t> periodicRuns;
  std::vector<std::int16_t> samples;
  int syncs = 0;
};

struct KeyWaitCase {
  const char* name;
  std::int64_t keyAt;
  std::optional<std::int64_t> offer;
  bool drawFirst;  // a picture waits for its frame when the wait begins
  bool periodic;   // the periodic event runs during the wait
  bool synthesize;
};

Outcome waitWith(const KeyWaitCase& c, bool passIdle) {
  KeyAtHost host(c.keyAt, passIdle ? c.offer : std::nullopt);
  MachineConfig config = testConfig();
  config.synthesize = c.synthesize;
  MachinePort m(host, config);
  Outcome out;
  if (c.periodic) {
    m.definePeriodicEvent(0.3f, [&] { out.periodicRuns.push_back(m.now()); });
    m.enablePeriodicEvent();
  }
  m.emptyLoop(37);                       // off the poll grid and the frame grid
  if (c.synthesize) m.playTone(440, 9);  // half a second of tone, then quiet
  if (c.drawFirst) m.fillBox(0, 0, 9, 9, 4);
  if (passIdle) {
    out.key = m.waitForKey();
  } else {
    while ((out.key = m.pollKey(true)).empty()) {
    }
  }
  out.now = m.now();
  out.framesPresented = m.framesPresented();
  out.syncs = host.syncs;
  out.samples = std::move(host.samples);
  return out;
}

class MachineKeyWait : public ::testing::TestWithParam<KeyWaitCase> {};

TEST_P(MachineKeyWait, EndsWhereOneByOnePollingEnds) {
  const Outcome polled = waitWith(GetParam(), false);
  const Outcome passed = waitWith(GetParam(), true);
  EXPECT_EQ(passed.key, "k");
  EXPECT_EQ(passed.key, polled.key);
  EXPECT_EQ(passed.now, polled.now);
  EXPECT_EQ(passed.framesPresented, polled.framesPresented);
  EXPECT_EQ(passed.periodicRuns, polled.periodicRuns);
  EXPECT_EQ(passed.samples, polled.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineKeyWait,
    ::testing::Values(KeyWaitCase{"offer_to_the_key", 2000000, 2000000, false, false, false},
                      KeyWaitCase{"offer_short_of_the_key", 2000000, 1234567, false, false, false},
                      KeyWaitCase{"offer_between_polls", 2000250, 2000250, false, false, false},
                      KeyWaitCase{"no_offer", 300000, std::nullopt, false, false, false},
                      KeyWaitCase{"a_picture_waits", 2000000, 2000000, true, false, false},
                      KeyWaitCase{"periodic_event", 2000000, 2000000, false, true, false},
                      KeyWaitCase{"sound_made", 3000000, 3000000, true, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Passing the idle polls is what makes a long wait cheap: the host is reached a handful of
// times, not once a poll.
TEST(MachineKeyWaitCost, AnOfferedWaitReachesTheHostAFewTimes) {
  const KeyWaitCase c{"long", 600000000, 600000000, false, false, false};
  EXPECT_GT(waitWith(c, false).syncs, 1000000);
  EXPECT_LT(waitWith(c, true).syncs, 50);
}

}  // namespace
}  // namespace hoplark
