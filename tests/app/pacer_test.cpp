// The map between model time and real time: where model time falls on the real clock, and what
// keeping pace asks at each kind of hand-over, with a clock the test drives.

#include "app/pacer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace hoplark {
namespace {

using namespace std::chrono_literals;
using Kind = Pacer::Step::Kind;
using TimePoint = Pacer::TimePoint;

constexpr TimePoint kStart{1000s};
constexpr std::int64_t kPoll = 500;

TEST(Pacer, TheFirstFrameIsDueTheMomentTheClockStarts) {
  Pacer pacer;
  pacer.start({kStart, 2000, 14268, kPoll});
  EXPECT_EQ(pacer.realTimeOf(14268), kStart);
  EXPECT_EQ(pacer.modelTimeAt(kStart + 1ms), 15268);
  EXPECT_EQ(pacer.lateBy(kStart + 3ms, 14268), 3ms);
}

struct PaceCase {
  const char* name;
  bool sound;
  SyncPoint point;
  std::chrono::microseconds realAfterStart;  // real time since model time 0 stood at kStart
  std::int64_t model, nextFrame;
  Kind kind;
  std::chrono::microseconds sleepTo{0};  // since kStart, for Sleep
};

class Keeping : public ::testing::TestWithParam<PaceCase> {};

TEST_P(Keeping, AsksWhatTheHandOverNeeds) {
  const PaceCase& c = GetParam();
  Pacer pacer(c.sound);
  pacer.anchorAt(kStart, 0);
  const Pacer::Step step =
      pacer.keep({kStart + c.realAfterStart, c.model, c.nextFrame, kPoll}, c.point);
  EXPECT_EQ(step.kind, c.kind);
  if (c.kind == Kind::Sleep) {
    EXPECT_EQ(step.until, kStart + c.sleepTo);
  }
  if (c.kind == Kind::CountedAfresh) {
    EXPECT_EQ(pacer.realTimeOf(c.model), kStart + c.realAfterStart);
  }
}

// A busy stretch may run 2 ms ahead; a key wait 16 ms, and near the frame boundary sleeps to the
// boundary itself; with sound a key wait sleeps to each half-frame mark and a busy stretch keeps
// within a band; 250 ms behind counts afresh, less is made up.
INSTANTIATE_TEST_SUITE_P(
    Cases, Keeping,
    ::testing::Values(
        PaceCase{"busy_within_the_lead", false, SyncPoint::Busy, 0us, 2000, 14268, Kind::Go},
        PaceCase{"busy_past_the_lead", false, SyncPoint::Busy, 0us, 2001, 14268, Kind::Sleep,
                 2001us},
        PaceCase{"behind_is_made_up", false, SyncPoint::Busy, 200ms, 0, 14268, Kind::Go},
        PaceCase{"far_behind_counts_afresh", false, SyncPoint::Busy, 251ms, 0, 14268,
                 Kind::CountedAfresh},
        PaceCase{"key_wait_within_its_lead", false, SyncPoint::KeyWait, 0us, 10000, 30000,
                 Kind::Go},
        PaceCase{"key_wait_past_its_lead", false, SyncPoint::KeyWait, 0us, 17000, 30000,
                 Kind::Sleep, 17000us},
        PaceCase{"key_wait_sleeps_to_the_frame", false, SyncPoint::KeyWait, 0us, 13900, 14268,
                 Kind::Sleep, 14268us},
        // With sound a key wait sleeps to each half-frame mark (7134 and 14268 here), waking
        // 2 ms before it is due, and runs on between two no more than half a frame ahead; a busy
        // stretch keeps within 5 ms past a wake 2 ms early.
        PaceCase{"key_wait_with_sound_sleeps_to_the_half_frame", true, SyncPoint::KeyWait, 0us,
                 6900, 14268, Kind::Sleep, 5134us},
        PaceCase{"key_wait_with_sound_sleeps_to_the_frame", true, SyncPoint::KeyWait, 0us, 13900,
                 14268, Kind::Sleep, 12268us},
        PaceCase{"key_wait_with_sound_a_mark_due_goes_on", true, SyncPoint::KeyWait, 5134us, 6900,
                 14268, Kind::Go},
        PaceCase{"key_wait_with_sound_half_a_frame_ahead_sleeps", true, SyncPoint::KeyWait, 0us,
                 9500, 28536, Kind::Sleep, 7500us},
        PaceCase{"busy_with_sound_within_its_band", true, SyncPoint::Busy, 0us, 7000, 14268,
                 Kind::Go},
        PaceCase{"busy_with_sound_past_its_band", true, SyncPoint::Waiting, 0us, 7134, 14268,
                 Kind::Sleep, 5134us}),
    [](const ::testing::TestParamInfo<PaceCase>& param) { return std::string(param.param.name); });

TEST(Pacer, PicturesTooLateAreDroppedOnceTheClockRuns) {
  Pacer pacer;
  EXPECT_FALSE(pacer.pictureTooLate(kStart + 1s, 0));  // not started: every picture is shown
  pacer.anchorAt(kStart, 0);
  EXPECT_FALSE(pacer.pictureTooLate(kStart + 15ms, 0));
  EXPECT_TRUE(pacer.pictureTooLate(kStart + 16ms, 0));
}

TEST(Pacer, AnIdleOfferStandsWhereRealTimeDoesWithinTheLimits) {
  Pacer silent, sounding(true);
  silent.anchorAt(kStart, 0);
  sounding.anchorAt(kStart, 0);
  EXPECT_EQ(silent.idleOffer(kStart + 100ms, 0, Host::kNever), 100000);
  EXPECT_EQ(sounding.idleOffer(kStart + 100ms, 0, Host::kNever), 105000);  // a little ahead
  EXPECT_EQ(silent.idleOffer(kStart + 100ms, 0, 40000), 40000);            // the script's next
  EXPECT_EQ(silent.idleOffer(kStart, 50000, Host::kNever), 50000);         // never back
}

}  // namespace
}  // namespace hoplark
