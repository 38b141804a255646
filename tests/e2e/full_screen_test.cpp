// End to end: full screen on an X server without a window manager, where a full-screen request
// alone changes nothing: the window still fills the display and comes back, the picture always
// whole and letterboxed, and hoplark.ini keeps the windowed size.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;

TEST(FullScreen, TogglingTwiceShowsTheWholePictureAndKeepsTheWindowedSize) {
  if (programPath().empty()) GTEST_SKIP() << "HOPLARK_BINARY is not set";
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  for (const char* renderer : {"software", "gpu"}) {
    SCOPED_TRACE(renderer);
    const fs::path folder = testFolder(std::string(".") + renderer);
    fs::create_directories(folder / "hoplark");
    writeFile(folder / "hoplark" / "hoplark.ini", "window = 640x480\n");
    Process program =
        x.start({"--mute", "--renderer", renderer, "--screenshot", "end.png"}, folder);
    const std::optional<unsigned long> window = x.findWindow(program);
    ASSERT_TRUE(window.has_value()) << program.err();
    std::this_thread::sleep_for(800ms);  // the title drawn
    std::vector<Image> shown;
    for (int toggle = 0; toggle < 2; ++toggle) {
      ASSERT_TRUE(x.sendKeys(*window, {"F11"}));
      std::this_thread::sleep_for(700ms);
      const std::optional<Image> grabbed = x.grab(*window);
      ASSERT_TRUE(grabbed.has_value()) << "the window could not be read back";
      shown.push_back(*grabbed);
    }
    x.closeWindow(*window);
    ASSERT_EQ(program.wait(), 0) << program.err();
    const std::optional<Image> picture = readPng(folder / "end.png");
    ASSERT_TRUE(picture.has_value());

    // Full screen: the display of 1280x1024, the 4:3 picture 1280x960 between bars of 32 rows.
    ASSERT_EQ(shown[0].width, 1280);
    ASSERT_EQ(shown[0].height, 1024);
    EXPECT_TRUE(showsPicture(shown[0], *picture, {0, 32, 1280, 960}));
    EXPECT_EQ(shown[0].rgb[16 * 1280 + 640], 0u) << "the bar above the picture";
    EXPECT_EQ(shown[0].rgb[1010 * 1280 + 640], 0u) << "the bar below the picture";
    // Back in the window of 640x480, the picture filling it.
    ASSERT_EQ(shown[1].width, 640);
    ASSERT_EQ(shown[1].height, 480);
    EXPECT_TRUE(showsPicture(shown[1], *picture, {0, 0, 640, 480}));

    const std::string settings = readFile(folder / "hoplark" / "hoplark.ini");
    EXPECT_TRUE(contains(settings, "window = 640x480\n")) << settings;
    EXPECT_TRUE(contains(settings, "fullscreen = no\n")) << settings;
  }
}

}  // namespace
}  // namespace hoplark
