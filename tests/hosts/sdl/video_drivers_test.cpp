// The video drivers SDL tries: a Wayland display that cannot be reached is left out.

#include "hosts/sdl/video_drivers.h"

#include <gtest/gtest.h>

#include <string>

namespace hoplark {
namespace {

// An absolute display path is enough by itself, while a bare name such as wayland-0 needs the
// runtime folder it is relative to. Both values are passed in, so the test leaves the environment
// alone.
TEST(VideoDrivers, WaylandIsReachableOnlyThroughASocketOrARuntimeFolder) {
  const struct {
    const char* name;
    const char* display;
    const char* runtime;
    bool reachable;
  } cases[] = {
      {"neither", nullptr, nullptr, false},
      {"an empty runtime folder's name", nullptr, "", false},
      {"a display named without a folder", "wayland-0", nullptr, false},
      {"a display's absolute socket", "/run/user/1000/wayland-0", nullptr, true},
      {"a runtime folder", nullptr, "/run/user/1000", true},
      {"both", "wayland-1", "/run/user/1000", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(waylandReachable(c.display, c.runtime), c.reachable) << c.name;
  }
}

TEST(VideoDrivers, TheListLeavesOutWaylandAlone) {
  // Commas at both ends let a search for ",x11," match a whole name even when it is first or last
  // in the list.
  const std::string drivers = "," + driversWithoutWayland() + ",";
  EXPECT_EQ(drivers.find(",wayland,"), std::string::npos) << drivers;
  EXPECT_NE(drivers.find(",x11,"), std::string::npos) << drivers;
}

}  // namespace
}  // namespace hoplark
