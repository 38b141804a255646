// End to end in a window: the pause, the F12 screenshot, a replay the player takes over, and a
// game played in a window that replays headless to the same files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/picture_files.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::contains;
using testing::kScaleTwo;
using testing::Outcome;
using testing::Process;
using testing::programPath;
using testing::readFile;
using testing::runProgram;
using testing::testFolder;
using testing::writeFile;
using testing::XSession;

std::vector<std::string> plus(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

bool near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    const int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
    if (d > 3 || d < -3) return false;
  }
  return true;
}

// Whether the window, compared with how it looked before, shows a label of white letters on a
// black box over the middle of the picture and nothing else changed.
::testing::AssertionResult showsLabelOver(const Image& now, const Image& before) {
  if (now.width != before.width || now.height != before.height) {
    return ::testing::AssertionFailure() << "the window changed its size";
  }
  int white = 0, black = 0;
  for (int y = 0; y < now.height; ++y) {
    for (int x = 0; x < now.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * now.width + x);
      if (near(now.rgb[at], before.rgb[at])) continue;
      // The middle: 160x40 of the picture's pixels around its centre.
      if (std::abs(2 * x - now.width) > now.width * 160 / 320 ||
          std::abs(2 * y - now.height) > now.height * 40 / 200) {
        return ::testing::AssertionFailure()
               << "pixel " << x << "," << y << " changed outside the middle";
      }
      white += near(now.rgb[at], 0xFFFFFF) ? 1 : 0;
      black += near(now.rgb[at], 0) ? 1 : 0;
    }
  }
  if (white < 200 || black < 200) {
    return ::testing::AssertionFailure()
           << "no label: " << white << " pixels turned white, " << black << " black";
  }
  return ::testing::AssertionSuccess();
}

// Processor time the process has used so far, in clock ticks.
long processorTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  long ticks = 0;
  for (int i = 1; i <= 15 && stat >> field; ++i) {
    if (i >= 14) ticks += std::stol(field);
  }
  return ticks;
}

// The screenshot files F12 wrote into the folder.
std::vector<fs::path> screenshotsIn(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("hoplark-") && name.ends_with(".png")) found.push_back(entry.path());
  }
  return found;
}

// White pixels in the bottom quarter of the window, where a notice stands over the picture.
int whiteAtTheFoot(const Image& image) {
  int white = 0;
  for (int y = image.height * 3 / 4; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      white += near(image.rgb[static_cast<std::size_t>(y * image.width + x)], 0xFFFFFF) ? 1 : 0;
    }
  }
  return white;
}

std::string windowTitle(const XSession& x, unsigned long window) {
  std::string title = x.xdotool({"getwindowname", std::to_string(window)}).value_or("");
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

// --- The pause ---------------------------------------------------------------------------------

// The record screen waits for a key from 0.5 s of model time to 4 s.
const char* const kRecordScreen =
    "@0.5 Space\n"
    "@3.5 screenshot records.png\n"
    "@4 Space\n"
    "@4.5 quit\n";

// A replay in a window, paused twice (the Pause key, then a lost focus), ends exactly as the same
// replay headless: the model stood still while paused, the key that went on never reached the
// game, and the label never reached the game's screen.
TEST(Comfort, PauseFreezesTheGameAndShowsPausedOverThePictureOnly) {
  NEED_WINDOW(x);
  // The window's speaker filter is on by default; a headless run has it when asked.
  const std::vector<std::string> common = {
      "--input", "game.keys", "--seed",       "4",       "--start-time",     "10:00:00",
      "--wav",   "sound.wav", "--screenshot", "end.png", "--speaker-filter", "on"};
  const fs::path headless = testFolder(".headless"), folder = testFolder();
  for (const fs::path& f : {headless, folder}) writeFile(f / "game.keys", kRecordScreen);
  const Outcome alone = runProgram(plus(common, {"--headless"}), headless);
  ASSERT_EQ(alone.status, 0) << alone.err;
  const std::optional<Image> records = readPng(headless / "records.png");
  ASSERT_TRUE(records);

  Process game = x.start(plus(common, {"--mute", "--scale", "2"}), folder);
  const Clock::time_point started = Clock::now();
  const auto window = x.findWindow(game);
  ASSERT_TRUE(window) << game.err();
  ASSERT_TRUE(x.focus(*window));
  ASSERT_TRUE(x.waitForPicture(*window, *records, kScaleTwo));
  const std::optional<Image> running = x.grab(*window);
  ASSERT_TRUE(running);

  ASSERT_TRUE(x.pressKey("Pause"));
  const Clock::time_point paused = Clock::now();
  std::this_thread::sleep_for(300ms);
  const std::optional<Image> shown = x.grab(*window);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(showsLabelOver(*shown, *running));
  writePng(folder / "paused-window.png", *shown);
  const long ticks = processorTicks(game.pid());
  std::this_thread::sleep_for(700ms);
  EXPECT_LE(processorTicks(game.pid()) - ticks, 3) << "a paused game sleeps";

  // F12 while paused saves the game's own picture, without the label.
  ASSERT_TRUE(x.pressKey("F12"));
  std::vector<fs::path> saved;
  for (int i = 0; i < 40 && saved.empty(); ++i, std::this_thread::sleep_for(50ms)) {
    saved = screenshotsIn(folder);
  }
  ASSERT_EQ(saved.size(), 1u);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(readPng(saved[0]), records);

  ASSERT_TRUE(x.pressKey("a"));  // goes on, and goes no further
  Clock::duration pausedFor = Clock::now() - paused;
  std::this_thread::sleep_for(400ms);

  const std::string root = x.xdotool({"search", "--maxdepth", "0", ""}).value_or("");
  ASSERT_TRUE(x.xdotool({"windowfocus", "--sync", root.substr(0, root.find('\n'))}));
  const Clock::time_point unfocused = Clock::now();
  std::this_thread::sleep_for(300ms);
  const std::optional<Image> unfocusedShown = x.grab(*window);
  ASSERT_TRUE(unfocusedShown);
  EXPECT_TRUE(showsLabelOver(*unfocusedShown, *running)) << "a window without the focus pauses";
  ASSERT_TRUE(x.focus(*window));
  pausedFor += Clock::now() - unfocused;

  ASSERT_EQ(game.wait(), 0) << game.err();
  EXPECT_GE(Clock::now() - started, 4500ms + pausedFor - 200ms) << "the model clock stood still";
  EXPECT_FALSE(contains(game.err(), "replay interrupted")) << game.err();
  for (const char* file : {"records.png", "end.png", "sound.wav"}) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(readFile(folder / file).empty());
    EXPECT_EQ(readFile(folder / file), readFile(headless / file));
  }
}

// --- F12 ---------------------------------------------------------------------------------------

std::string stamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// F12 saves the picture as shown under a new name, never over a file, says so in the title for
// two seconds and over the picture, and like the pause and full-screen keys never reaches the
// game or the recording.
TEST(Comfort, F12SavesThePictureUnderANewNameAndSaysSoInTheTitle) {
  NEED_WINDOW(x);
  const fs::path folder = testFolder();
  Process game = x.start({"--mute", "--scale", "1", "--seed", "4", "--start-time", "10:00:00",
                          "--record", "game.keys", "--screenshot", "end.png"},
                         folder);
  const auto window = x.findWindow(game);
  ASSERT_TRUE(window) << game.err();
  ASSERT_TRUE(x.focus(*window));
  std::this_thread::sleep_for(800ms);  // the title waits

  // Every name the next few seconds could give is taken already.
  const std::time_t now = std::time(nullptr);
  std::vector<fs::path> taken;
  for (std::time_t t = now - 1; t <= now + 4; ++t) {
    taken.push_back(folder / ("hoplark-" + stamp(t) + ".png"));
    writeFile(taken.back(), "keep");
  }
  ASSERT_TRUE(x.pressKey("F12"));
  std::vector<fs::path> saved;
  for (int i = 0; i < 40 && saved.size() <= taken.size(); ++i, std::this_thread::sleep_for(50ms)) {
    saved = screenshotsIn(folder);
  }
  ASSERT_EQ(saved.size(), taken.size() + 1);
  fs::path made;
  for (const fs::path& path : saved) {
    if (path.filename().string().ends_with("-2.png")) made = path;
  }
  ASSERT_FALSE(made.empty()) << "the first free name ends in -2";
  const Clock::time_point pressed = Clock::now();
  EXPECT_EQ(windowTitle(x, *window), "Hoplark - saved " + made.filename().string());
  // Over the picture too, which full screen shows alone: the full path at the foot.
  const std::optional<Image> told = x.grab(*window);
  ASSERT_TRUE(told);
  EXPECT_GT(whiteAtTheFoot(*told), 150) << "no notice at the foot";
  std::this_thread::sleep_for(100ms);
  const std::optional<Image> picture = readPng(made);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 320);
  EXPECT_EQ(picture->height, 200);

  ASSERT_TRUE(x.pressKey("Pause"));
  ASSERT_TRUE(x.pressKey("b"));
  std::this_thread::sleep_until(pressed + 2300ms);
  EXPECT_EQ(windowTitle(x, *window), "Hoplark");
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();

  for (const fs::path& path : taken) EXPECT_EQ(readFile(path), "keep") << path;
  EXPECT_EQ(readPng(made), readPng(folder / "end.png")) << "the title, as shown";
  // The recording holds the header and the window's close, and no key.
  const std::string recording = readFile(folder / "game.keys");
  EXPECT_TRUE(recording.ends_with(" quit\n")) << recording;
  for (const char* key : {"F12", "Pause", " b\n", " a\n"}) {
    EXPECT_FALSE(contains(recording, key)) << key << " in\n" << recording;
  }
}

// With --user-data the pictures go to the Pictures folder the desktop names, where there is one;
// else to the data folder with the records.
TEST(Comfort, F12WithUserDataSavesToThePicturesFolder) {
  NEED_WINDOW(x);
  const struct {
    const char* name;
    bool named;
    const char* folder;  // under the test's folder, its HOME
  } cases[] = {{"named by user-dirs.dirs", true, "Bilder"},
               {"named but not there", false, "data/hoplark"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testFolder(c.named ? ".named" : ".none");
    writeFile(folder / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    if (c.named) fs::create_directory(folder / "Bilder");
    Process game = x.start({"--mute", "--scale", "1", "--user-data"}, folder);
    const auto window = x.findWindow(game);
    ASSERT_TRUE(window) << game.err();
    ASSERT_TRUE(x.focus(*window));
    std::this_thread::sleep_for(800ms);
    ASSERT_TRUE(x.pressKey("F12"));
    std::vector<fs::path> saved;
    for (int i = 0; i < 40 && saved.empty(); ++i, std::this_thread::sleep_for(50ms)) {
      if (fs::is_directory(folder / c.folder)) saved = screenshotsIn(folder / c.folder);
    }
    EXPECT_EQ(saved.size(), 1u);
    EXPECT_TRUE(screenshotsIn(folder).empty());
    x.closeWindow(*window);
    EXPECT_EQ(game.wait(), 0) << game.err();
  }
}

// --- Replays -----------------------------------------------------------------------------------

// The replay would go on to the speed prompt and quit; the player's first key takes over.
const char* const kLongReplay =
    "@0.5 Space\n"
    "@6 Space\n"
    "@7 quit\n";

TEST(Comfort, TypingDuringAReplayTakesItOverOnce) {
  NEED_WINDOW(x);
  const fs::path folder = testFolder();
  writeFile(folder / "game.keys", kLongReplay);
  Process game =
      x.start({"--mute", "--scale", "1", "--input", "game.keys", "--text", "end.txt"}, folder);
  const auto window = x.findWindow(game);
  ASSERT_TRUE(window) << game.err();
  ASSERT_TRUE(x.focus(*window));
  std::this_thread::sleep_for(1000ms);  // the replay has left the title

  for (const char* lockOrShift : {"Num_Lock", "Shift_L", "Caps_Lock", "Control_L"}) {
    ASSERT_TRUE(x.pressKey(lockOrShift));
  }
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(contains(game.err(), "replay interrupted")) << "lock and shift keys alone";
  ASSERT_TRUE(x.pressKey("Caps_Lock"));
  ASSERT_TRUE(x.pressKey("space"));  // the player's first key leaves the record screen
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(x.pressKey("x"));
  std::this_thread::sleep_until(Clock::now() + 6500ms);  // past the replay's own quit

  EXPECT_TRUE(game.running()) << "the replay's quit no longer counts";
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();
  const std::string err = game.err();
  const auto first = err.find("replay interrupted");
  EXPECT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find("replay interrupted", first + 1), std::string::npos) << "once:\n" << err;
  EXPECT_TRUE(contains(readFile(folder / "end.txt"), "Choose a speed"))
      << readFile(folder / "end.txt");
}

// A game played in a window with the arrows and the keypad (NumLock off) replays headless to the
// same score file, the same last picture and the same sound; its header keeps the layout, which
// the replay follows.
TEST(Comfort, AGameRecordedInAWindowReplaysHeadlessToTheSameFiles) {
  NEED_WINDOW(x);
  const fs::path folder = testFolder(), headless = testFolder(".headless"),
                 classic = testFolder(".classic");
  const std::vector<std::string> dumps = {"--wav", "sound.wav", "--screenshot", "end.png"};
  Process game = x.start(plus(dumps, {"--mute", "--scale", "1", "--record", "game.keys", "--seed",
                                      "7", "--start-time", "11:00:00"}),
                         folder);
  const auto window = x.findWindow(game);
  ASSERT_TRUE(window) << game.err();
  ASSERT_TRUE(x.focus(*window));
  std::this_thread::sleep_for(700ms);
  for (const char* key : {"space", "space", "1", "Return"}) {
    ASSERT_TRUE(x.pressKey(key));
    std::this_thread::sleep_for(250ms);
  }
  std::this_thread::sleep_for(1500ms);  // the level drawn, the figure placed
  for (const char* key : {"Left", "Left", "KP_Left", "Up"}) {
    ASSERT_TRUE(x.pressKey(key));
    std::this_thread::sleep_for(350ms);
  }
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();

  const std::string recording = readFile(folder / "game.keys");
  for (const char* line : {"\nkeys modern\n", " Left\n", " KP4\n", " Up\n"}) {
    EXPECT_TRUE(contains(recording, line)) << line << " in\n" << recording;
  }
  writeFile(headless / "game.keys", recording);
  // The WAV holds what the window played, through the speaker filter, which is on by default
  // there: the replay asks for it.
  const Outcome replay = runProgram(
      plus(dumps, {"--headless", "--input", "game.keys", "--speaker-filter", "on"}), headless);
  ASSERT_EQ(replay.status, 0) << replay.err;
  for (const char* file : {"SCORES.DAT", "end.png", "sound.wav"}) {
    SCOPED_TRACE(file);
    EXPECT_FALSE(readFile(folder / file).empty());
    EXPECT_EQ(readFile(folder / file), readFile(headless / file));
  }

  // The same keys in the classic layout move nothing: the figure ends elsewhere.
  std::string asClassic = recording;
  asClassic.replace(asClassic.find("keys modern"), 11, "keys classic");
  writeFile(classic / "game.keys", asClassic);
  const Outcome unmoved = runProgram(plus(dumps, {"--headless", "--input", "game.keys"}), classic);
  ASSERT_EQ(unmoved.status, 0) << unmoved.err;
  EXPECT_NE(readFile(classic / "end.png"), readFile(folder / "end.png"));
}

}  // namespace
}  // namespace hoplark
