// End to end: the options screen (F2) over the picture in a window, its changes written to
// hoplark.ini at once, the game's picture untouched.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;

// The title as the program draws it, headless.
std::optional<Image> titlePicture() {
  const fs::path folder = testFolder(".headless");
  writeFile(folder / "title.keys", "idle screenshot title.png\nidle quit\n");
  const Outcome o = runProgram({"--headless", "--input", "title.keys"}, folder);
  EXPECT_EQ(o.status, 0) << o.err;
  return readPng(folder / "title.png");
}

// A file's text once it holds `part`, or as it stands after about two seconds.
std::string onceItHolds(const fs::path& file, const std::string& part) {
  std::string text;
  for (int i = 0; i < 40; ++i, std::this_thread::sleep_for(50ms)) {
    text = readFile(file);
    if (contains(text, part)) break;
  }
  return text;
}

TEST(OptionsWindow, F2ShowsTheOptionsAndEachChangeIsWrittenAtOnce) {
  NEED_WINDOW(x);
  const std::optional<Image> title = titlePicture();
  ASSERT_TRUE(title.has_value());
  const fs::path folder = testFolder();
  const fs::path ini = folder / "hoplark" / "hoplark.ini";
  fs::create_directories(ini.parent_path());
  writeFile(ini, "# mine\n");
  Process game = x.start({"--mute", "--scale", "2"}, folder);
  const std::optional<unsigned long> window = x.findWindow(game);
  ASSERT_TRUE(window.has_value()) << game.err();
  ASSERT_TRUE(x.focus(*window));
  ASSERT_TRUE(x.waitForPicture(*window, *title, kScaleTwo));

  ASSERT_TRUE(x.pressKey("F2"));
  std::this_thread::sleep_for(400ms);
  const std::optional<Image> shown = x.grab(*window);
  ASSERT_TRUE(shown.has_value());
  writePng(folder / "options-window.png", *shown);
  EXPECT_FALSE(showsPicture(*shown, *title, kScaleTwo)) << "the options over the picture";

  ASSERT_TRUE(x.pressKey("Left"));  // the volume down to 90, written at once
  std::string kept = onceItHolds(ini, "volume = 90\n");
  EXPECT_TRUE(contains(kept, "volume = 90\n")) << kept;
  EXPECT_TRUE(kept.starts_with("# mine\n")) << kept;
  ASSERT_TRUE(x.pressKey("Down"));  // mute, kept too, the volume with it
  ASSERT_TRUE(x.pressKey("Return"));
  kept = onceItHolds(ini, "mute = yes\n");
  EXPECT_TRUE(contains(kept, "mute = yes\n") && contains(kept, "volume = 90\n")) << kept;
  // Down to jumping straight up, a key struck for it, kept in [keys].
  for (int i = 0; i < 12; ++i) ASSERT_TRUE(x.pressKey("Down"));
  ASSERT_TRUE(x.pressKey("Return"));
  ASSERT_TRUE(x.pressKey("j"));
  kept = onceItHolds(ini, "jump_up = J\n");
  EXPECT_TRUE(contains(kept, "\n[keys]\njump_up = J\n")) << kept;

  ASSERT_TRUE(x.pressKey("Escape"));
  EXPECT_TRUE(x.waitForPicture(*window, *title, kScaleTwo)) << "closed: the title as it was";
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();
  EXPECT_EQ(game.err(), "");
}

}  // namespace
}  // namespace hoplark
