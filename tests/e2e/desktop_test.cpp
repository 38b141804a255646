// End to end on a desktop: the window under a window manager (openbox) carries the game's icon
// and opens maximised when it was left so, keeping its normal size apart; without a window
// manager, full screen at the start still fills the display.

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

// What a program prints on standard output, run to its end in the folder.
std::string outputOf(const std::vector<std::string>& args, const fs::path& folder) {
  Process tool(args, folder);
  tool.wait();
  return tool.out();
}

bool canManageWindows() {
  return onPath("openbox") && onPath("xprop");
}

// A window manager on the session, once it manages windows; a failure when it does not come up.
// Its own property on the root window comes too early for that: a window mapped while openbox
// still starts up may never be managed, and the game then waits for it to appear. openbox runs
// its --startup command once it is up.
std::optional<Process> windowManager(const fs::path& folder) {
  const fs::path ready = folder / "openbox-ready";
  Process manager({"openbox", "--sm-disable", "--startup", "touch '" + ready.string() + "'"},
                  folder);
  for (int i = 0; i < 100; ++i, std::this_thread::sleep_for(100ms)) {
    if (fs::exists(ready) &&
        contains(outputOf({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}, folder), "window id")) {
      return manager;
    }
  }
  ADD_FAILURE() << "openbox did not finish starting within 10 s: " << manager.err();
  return std::nullopt;
}

TEST(Desktop, UnderAWindowManagerTheWindowHasItsIconAndOpensMaximisedAsLeft) {
  NEED_WINDOW(x);
  const fs::path folder = testFolder();
  if (!canManageWindows()) {
    GTEST_SKIP() << "no window manager (openbox) and xprop (x11-utils) to test with";
  }
  std::optional<Process> manager = windowManager(folder);
  ASSERT_TRUE(manager);
  fs::create_directories(folder / "hoplark");
  writeFile(folder / "hoplark" / "hoplark.ini", "window = 640x480\nmaximised = yes\n");
  Process game = x.start({"--mute"}, folder);
  const std::optional<unsigned long> window = x.findWindow(game);
  ASSERT_TRUE(window.has_value()) << game.err();
  std::this_thread::sleep_for(800ms);
  const std::string id = std::to_string(*window);
  EXPECT_TRUE(contains(outputOf({"xprop", "-id", id, "_NET_WM_ICON"}, folder), "Icon (64 x 64)"))
      << "the game's icon";
  const std::string state = outputOf({"xprop", "-id", id, "_NET_WM_STATE"}, folder);
  EXPECT_TRUE(contains(state, "_NET_WM_STATE_MAXIMIZED_VERT")) << state;
  EXPECT_TRUE(contains(state, "_NET_WM_STATE_MAXIMIZED_HORZ")) << state;
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();
  const std::string kept = readFile(folder / "hoplark" / "hoplark.ini");
  EXPECT_TRUE(contains(kept, "window = 640x480\n")) << "the normal size, not the maximised one\n"
                                                    << kept;
  EXPECT_TRUE(contains(kept, "maximised = yes\n")) << kept;
  manager->stop();
}

// The player maximises the window (openbox's window menu: Alt+Space, then x): it is remembered as
// maximised, and the size kept is the one it had before.
TEST(Desktop, AWindowThePlayerMaximisedIsRememberedSo) {
  NEED_WINDOW(x);
  const fs::path folder = testFolder();
  if (!canManageWindows()) {
    GTEST_SKIP() << "no window manager (openbox) and xprop (x11-utils) to test with";
  }
  std::optional<Process> manager = windowManager(folder);
  ASSERT_TRUE(manager);
  fs::create_directories(folder / "hoplark");
  writeFile(folder / "hoplark" / "hoplark.ini", "window = 640x480\n");
  Process game = x.start({"--mute"}, folder);
  const std::optional<unsigned long> window = x.findWindow(game);
  ASSERT_TRUE(window.has_value()) << game.err();
  ASSERT_TRUE(x.focus(*window));
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(x.pressKey("alt+space"));
  std::this_thread::sleep_for(400ms);
  ASSERT_TRUE(x.pressKey("x"));
  std::this_thread::sleep_for(800ms);
  const std::string id = std::to_string(*window);
  ASSERT_TRUE(contains(outputOf({"xprop", "-id", id, "_NET_WM_STATE"}, folder),
                       "_NET_WM_STATE_MAXIMIZED_HORZ"))
      << "the window manager maximised it";
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();
  const std::string kept = readFile(folder / "hoplark" / "hoplark.ini");
  EXPECT_TRUE(contains(kept, "window = 640x480\n")) << kept;
  EXPECT_TRUE(contains(kept, "maximised = yes\n")) << kept;
  manager->stop();
}

// Without a window manager a full-screen request alone changes nothing: the window sizes itself
// to the display, from the command line and from hoplark.ini alike, whoever draws it.
TEST(Desktop, FullScreenAtTheStartFillsADisplayWithoutAWindowManager) {
  NEED_WINDOW(x);
  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* settings;
  } cases[] = {
      {"--fullscreen, software", {"--fullscreen", "--renderer", "software"}, ""},
      {"--fullscreen, gpu", {"--fullscreen", "--renderer", "gpu"}, ""},
      {"fullscreen = yes", {}, "fullscreen = yes\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testFolder(std::to_string(&c - cases));
    fs::create_directories(folder / "hoplark");
    writeFile(folder / "hoplark" / "hoplark.ini", c.settings);
    std::vector<std::string> args = {"--mute", "--scale", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Process game = x.start(args, folder);
    ASSERT_TRUE(x.findWindow(game).has_value()) << game.err();
    std::this_thread::sleep_for(800ms);
    // Found again: OpenGL may have made the window anew as it opened.
    const std::optional<unsigned long> window = x.findWindow(game);
    ASSERT_TRUE(window.has_value()) << game.err();
    const std::optional<Image> shown = x.grab(*window);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->width, 1280);
    EXPECT_EQ(shown->height, 1024);
    x.closeWindow(*window);
    EXPECT_EQ(game.wait(), 0) << game.err();
  }
}

}  // namespace
}  // namespace hoplark
