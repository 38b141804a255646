// The core in Debian's RetroArch, under an X server of the test's own: loaded with no content it
// shows the title, and keys typed on RetroArch's window reach the game as the native program's
// keys do. RetroArch keeps its configuration, saves and pictures in the test's folder.
//
// Found while making these: Debian's RetroArch 1.14 aborts where no session bus runs (so it runs
// under dbus-run-session); its GPU screenshot of a display drawn in software is black, and its
// default input driver reads /dev/input, which a test's X server does not feed (so the SDL
// drivers, and the core's own frame for the screenshot); without a display that keeps time it
// runs flat out (so it keeps the core's frame rate itself, vrr_runloop_enable).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "app/picture_files.h"
#include "hosts/libretro/retro_frontend.h"
#include "support/files.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kCore = HOPLARK_LIBRETRO_CORE;

// RetroArch's settings for the test, laid over its defaults.
void writeConfig(const fs::path& folder) {
  const std::string here = fs::absolute(folder).string();
  testing::writeFile(folder / "test.cfg",
                     "video_driver = \"sdl2\"\n"
                     "input_driver = \"sdl2\"\n"
                     "video_gpu_screenshot = \"false\"\n"
                     "vrr_runloop_enable = \"true\"\n"
                     "audio_driver = \"null\"\n"
                     "config_save_on_exit = \"false\"\n"
                     "input_toggle_fast_forward = \"nul\"\n"
                     "input_hold_fast_forward = \"nul\"\n"
                     "savefile_directory = \"" +
                         here +
                         "/saves\"\n"
                         "savestate_directory = \"" +
                         here +
                         "/saves\"\n"
                         "screenshot_directory = \"" +
                         here +
                         "\"\n"
                         "libretro_info_path = \"" +
                         fs::path(kCore).parent_path().string() + "\"\n");
}

// RetroArch with the core and no content for `frames` frames, its last picture written to
// `picture` in the folder.
testing::Process startRetroArch(const fs::path& folder, int frames, const std::string& picture) {
  writeConfig(folder);
  fs::create_directories(folder / "saves");
  return testing::Process(
      {"dbus-run-session", "--", "retroarch", "-L", kCore.string(), "--appendconfig",
       (folder / "test.cfg").string(), "--max-frames=" + std::to_string(frames), "--max-frames-ss",
       "--max-frames-ss-path=" + (folder / picture).string()},
      folder);
}

std::optional<Image> finished(testing::Process& retroarch, const fs::path& picture) {
  const std::optional<int> status = retroarch.wait(60s);
  EXPECT_EQ(status, 0) << retroarch.err();
  return readPng(picture);
}

TEST(RetroArch, LoadsTheCoreWithNoContentAndShowsTheTitle) {
  testing::XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const fs::path folder = testing::testFolder();
  testing::Process retroarch = startRetroArch(folder, 300, "title.png");
  const std::optional<Image> shown = finished(retroarch, folder / "title.png");
  ASSERT_TRUE(shown) << retroarch.err();
  // The title as the core shows it at the same frame in the tests' own front end.
  testing::RetroFrontend frontend(kCore, folder / "frontend");
  ASSERT_TRUE(frontend.load());
  for (int frame = 0; frame < 300; ++frame) frontend.run();
  EXPECT_EQ(shown->width, 320);
  EXPECT_EQ(shown->height, 200);
  EXPECT_TRUE(shown->rgb == frontend.picture()) << "RetroArch's picture is not the title";
}

TEST(RetroArch, KeysTypedOnItsWindowReachTheGame) {
  NEED_PROGRAM();
  testing::XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const fs::path folder = testing::testFolder();
  testing::Process retroarch = startRetroArch(folder, 900, "after.png");
  std::optional<std::string> window;
  for (auto until = std::chrono::steady_clock::now() + 20s;
       (!window || window->empty()) && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(100ms);
    window = x.xdotool({"search", "--onlyvisible", "--name", "^RetroArch Hoplark"});
  }
  ASSERT_TRUE(window && !window->empty()) << retroarch.err();
  const unsigned long id = std::stoul(*window);
  ASSERT_TRUE(x.focus(id));
  // The title, then the table of records: each waits for a key; then a speed typed.
  ASSERT_TRUE(x.pressKey("space"));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(x.pressKey("space"));
  std::this_thread::sleep_for(1s);
  ASSERT_TRUE(x.pressKey("1"));
  ASSERT_TRUE(x.pressKey("2"));
  const std::optional<Image> shown = finished(retroarch, folder / "after.png");
  ASSERT_TRUE(shown);

  // The native program given the same two keys at its key waits.
  const fs::path native = folder / "native";
  fs::create_directories(native);
  testing::writeFile(
      native / "keys.keys",
      "idle Space\nidle Space\nidle 1\nidle 2\nidle screenshot native.png\n+0.1 quit\n");
  const testing::Outcome run =
      testing::runProgram({"--headless", "--input", "keys.keys"}, native, false);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::optional<Image> expected = readPng(native / "native.png");
  ASSERT_TRUE(expected);
  EXPECT_TRUE(shown->rgb == expected->rgb) << "the keys did not take RetroArch's game where they "
                                              "take the native program's";
}

}  // namespace
}  // namespace hoplark
