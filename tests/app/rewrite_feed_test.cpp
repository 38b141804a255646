// What a device whose buffer can be written again is given: each hand-in only what it does not
// hold already, from the first sample that changed to the end of what is known; nothing before
// it is placed, nothing before its place.

#include "app/rewrite_feed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hoplark {
namespace {

using Samples = std::vector<std::int16_t>;

Samples run(std::int16_t value, int count) {
  return Samples(static_cast<std::size_t>(count), value);
}

// What the device ends up holding, sample by sample, from model sample 0.
struct Device {
  Samples held;
  std::vector<std::int64_t> writesAt;
  void give(const std::optional<RewriteFeed::Write>& write) {
    if (!write) return;
    writesAt.push_back(write->at);
    const auto end = static_cast<std::size_t>(write->at) + write->samples.size();
    if (held.size() < end) held.resize(end, -1);
    std::copy(write->samples.begin(), write->samples.end(),
              held.begin() + static_cast<std::ptrdiff_t>(write->at));
  }
};

TEST(RewriteFeed, WritesOnlyWhatTheDeviceDoesNotHoldAndRewritesFromTheFirstChange) {
  RewriteFeed feed;
  Device device;
  feed.push(run(1, 100));
  EXPECT_FALSE(feed.take()) << "nothing is written before the device is placed";
  feed.placeAt(40);
  feed.pushAhead(run(2, 50));
  device.give(feed.take());  // 40..150: the final samples from the place on, and those ahead
  // The model makes what was ahead: nothing new to write.
  feed.push(run(2, 30));
  EXPECT_FALSE(feed.take());
  // The schedule changes 10 samples in: only from there on is written again.
  feed.pushAhead(Samples{2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                         3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3});
  device.give(feed.take());
  ASSERT_EQ(device.writesAt, (std::vector<std::int64_t>{40, 140}));
  Samples expected = run(1, 60);                            // 40..100
  for (std::int16_t v : run(2, 40)) expected.push_back(v);  // 100..140
  for (std::int16_t v : run(3, 30)) expected.push_back(v);  // 140..170
  EXPECT_EQ(Samples(device.held.begin() + 40, device.held.end()), expected);
}

// A schedule that shrinks leaves the device what it held past it (the schedule as it stood);
// what comes later is written from where the device's samples end, or where they changed.
TEST(RewriteFeed, AShorterScheduleLeavesTheRestAndLaterSamplesFollowOn) {
  RewriteFeed feed;
  Device device;
  feed.placeAt(0);
  feed.pushAhead(run(5, 100));
  device.give(feed.take());
  feed.pushAhead(run(5, 40));
  EXPECT_FALSE(feed.take()) << "the first 40 are held already";
  feed.push(run(5, 40));
  feed.pushAhead(run(5, 80));  // 40..120: the same up to 100, then new
  device.give(feed.take());
  EXPECT_EQ(device.writesAt, (std::vector<std::int64_t>{0, 100}));
  EXPECT_EQ(device.held, run(5, 120));
}

// A place ahead of what the model made (a model behind real time): the samples before it are
// never written, and the device's first write begins at its place once the model gets there.
TEST(RewriteFeed, APlaceAheadOfTheModelIsWrittenFromThePlaceOn) {
  RewriteFeed feed;
  Device device;
  feed.push(run(1, 10));
  feed.placeAt(50);
  EXPECT_FALSE(feed.take());
  feed.push(run(7, 60));  // 10..70
  device.give(feed.take());
  ASSERT_EQ(device.writesAt, (std::vector<std::int64_t>{50}));
  EXPECT_EQ(Samples(device.held.begin() + 50, device.held.end()), run(7, 20));
  feed.unplace();
  feed.push(run(8, 10));
  EXPECT_FALSE(feed.take()) << "an unplaced device is given nothing";
}

// The device's timeline is moved only where the speaker is quiet for 10 ms either side, as far
// as is known.
TEST(RewriteFeed, IsQuietAroundASampleOnlyWhereAllKnownSamplesNearItAre) {
  RewriteFeed feed;
  feed.push(run(0, 2000));
  feed.push(run(3000, 1));  // sample 2000
  feed.push(run(0, 2000));
  EXPECT_TRUE(feed.quietAround(1000));
  EXPECT_FALSE(feed.quietAround(1600)) << "the loud sample is within 10 ms";
  EXPECT_FALSE(feed.quietAround(2300));
  EXPECT_TRUE(feed.quietAround(2600));
  EXPECT_FALSE(feed.quietAround(3800)) << "what follows 4001 is not known yet";
}

}  // namespace
}  // namespace hoplark
