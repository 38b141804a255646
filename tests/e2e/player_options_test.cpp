// End to end: the player's own options, a practice game and the records kept in the player's data
// folder, headless and in a window.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;

// Through the title, the records and the speed prompt to the first level played, then a step.
const char* const kToTheLevel =
    "idle Space\n"
    "idle Space\n"
    "idle 3\n"
    "idle Enter\n"
    "+0.5 numlock on\n"
    "+0.2 KP6\n"
    "+1 quit\n";

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The data folder every run of the program under test is given: its XDG_DATA_HOME/hoplark.
fs::path dataFolder(const fs::path& folder) {
  return folder / "data" / "hoplark";
}

TEST(Player, APracticeGameSaysSoOnceAndWritesNoRecords) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  writeFile(folder / "game.keys", kToTheLevel);
  const Outcome o = runProgram({"--headless", "--input", "game.keys", "--level", "3"}, folder);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(count(o.err, "practice game from level 3"), 1u) << o.err;
  EXPECT_FALSE(fs::exists(folder / "SCORES.DAT")) << "a practice game writes no records";

  // The same game in full writes the blank table, as always, and says nothing.
  const Outcome whole = runProgram({"--headless", "--input", "game.keys"}, folder);
  EXPECT_EQ(whole.status, 0) << whole.err;
  EXPECT_EQ(whole.err, "");
  EXPECT_TRUE(fs::exists(folder / "SCORES.DAT"));
}

// A recorded practice game names its level; the command line wins over it.
TEST(Player, ARecordedPracticeGameReplaysAsOne) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  writeFile(folder / "game.keys", std::string("level 2\n") + kToTheLevel);
  const struct {
    std::vector<std::string> more;
    const char* said;
  } cases[] = {{{}, "from level 2"}, {{"--level", "4"}, "from level 4"}};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless", "--input", "game.keys"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const Outcome o = runProgram(args, folder);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(contains(o.err, c.said)) << o.err;
  }
}

TEST(Player, ALevelTheGameDoesNotHoldExitsTwo) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  writeFile(folder / "nine.keys", std::string("level 9\n") + kToTheLevel);
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--headless", "--level", "5"}, "--level: there is no level 5; the levels are 1 to 4"},
      {{"--headless", "--level", "0"}, "--level: there is no level 0; the levels are 1 to 4"},
      {{"--headless", "--level=-2"}, "--level: there is no level -2; the levels are 1 to 4"},
      {{"--headless", "--input", "nine.keys"}, "nine.keys: level: there is no level 9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const Outcome o = runProgram(c.args, folder);
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(contains(o.err, c.said)) << o.err;
  }
  EXPECT_FALSE(fs::exists(folder / "SCORES.DAT"));
}

TEST(Player, UserDataKeepsTheRecordsInTheDataFolder) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  writeFile(folder / "game.keys", kToTheLevel);
  const Outcome o = runProgram({"--headless", "--input", "game.keys", "--user-data"}, folder);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_TRUE(fs::is_regular_file(dataFolder(folder) / "SCORES.DAT"));
  EXPECT_FALSE(fs::exists(folder / "SCORES.DAT"));
  for (const fs::path& made : {folder / "data", dataFolder(folder)}) {
    struct stat info {};
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
}

// The records are not written through a link left where the data folder should be.
TEST(Player, AUserDataFolderThatIsALinkStopsTheRun) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  writeFile(folder / "game.keys", kToTheLevel);
  fs::create_directories(folder / "elsewhere");
  fs::create_directories(folder / "data");
  fs::create_directory_symlink(folder / "elsewhere", dataFolder(folder));
  const Outcome o = runProgram(
      {"--headless", "--input", "game.keys", "--user-data", "--screenshot", "end.png"}, folder);
  EXPECT_EQ(o.status, 1);
  EXPECT_TRUE(contains(o.err, "is a link, not a folder")) << o.err;
  EXPECT_TRUE(fs::is_empty(folder / "elsewhere"));
  EXPECT_FALSE(fs::exists(folder / "end.png")) << "the game did not run";
}

std::string windowTitle(const XSession& x, unsigned long window) {
  std::string title = x.xdotool({"getwindowname", std::to_string(window)}).value_or("");
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

// In a window a practice game says so in the title, and F12 saves into the data folder.
TEST(Player, APracticeWindowSaysSoAndItsPicturesGoToTheDataFolder) {
  NEED_PROGRAM();
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const fs::path folder = testFolder();
  Process game = x.start({"--mute", "--scale", "1", "--level", "2", "--user-data"}, folder);
  const auto window = x.findWindow(game);
  ASSERT_TRUE(window) << game.err();
  ASSERT_TRUE(x.focus(*window));
  // The title is set once the window stands, naming the keys F1 and F2 for its first seconds.
  const std::string practice = "Hoplark - practice game from level 2";
  const std::string first = practice + " - F1: keys, F2: options";
  for (int i = 0; i < 40 && windowTitle(x, *window) != first; ++i) {
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(windowTitle(x, *window), first);
  ASSERT_TRUE(x.pressKey("F12"));
  std::vector<fs::path> saved;
  for (int i = 0; i < 40 && saved.empty(); ++i, std::this_thread::sleep_for(50ms)) {
    for (const auto& entry : fs::directory_iterator(dataFolder(folder))) {
      if (entry.path().extension() == ".png") saved.push_back(entry.path());
    }
  }
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(windowTitle(x, *window), practice + " - saved " + saved[0].filename().string());
  x.closeWindow(*window);
  ASSERT_EQ(game.wait(), 0) << game.err();
  for (const auto& entry : fs::directory_iterator(folder)) {
    EXPECT_NE(entry.path().extension(), ".png") << "no picture in the current folder";
  }
  EXPECT_FALSE(fs::exists(dataFolder(folder) / "SCORES.DAT"));
}

}  // namespace
}  // namespace hoplark
