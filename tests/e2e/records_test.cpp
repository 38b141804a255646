// End to end: the table of records against games that end side by side in one folder, and the
// exit status of a new best that could not be kept.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;

// Title, first record screen, instructions with speed 0: the first level starts.
const std::string kToFirstLevel = "idle Space\nidle x\nidle 0\nidle Enter\n";

// A new best of 400000: the four levels skipped with their full bonus, the won screen passed.
const std::string kWins = kToFirstLevel +
                          "idle N\nidle N\nidle N\nidle N\nidle Enter\n"
                          "idle \"Won\"\nidle Enter\nidle quit\n";

// A new best of 100000: level 1 skipped, six falls on level 2.
const std::string kFalls = kToFirstLevel +
                           "idle N\nidle 4\nidle 4\nidle 4\nidle 4\nidle 4\nidle 4\n"
                           "idle \"Fell\"\nidle Enter\nidle quit\n";

std::string blankTable() {
  std::string table;
  for (int i = 0; i < 15; ++i) table += "------------\r\n 0 \r\n";
  return table;
}

// The lock that games in a folder share, taken by the test for as long as it lives (and not
// passed on to the games it starts).
class FolderHold {
 public:
  explicit FolderHold(const fs::path& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0) << folder;
  }
  ~FolderHold() { ::close(fd_); }
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;

 private:
  int fd_;
};

Process startGame(const std::string& keys, const std::vector<std::string>& placement,
                  const fs::path& folder) {
  std::vector<std::string> args{programPath(),  "--headless", "--input",
                                keys + ".keys", "--text",     keys + ".txt"};
  args.insert(args.end(), placement.begin(), placement.end());
  return Process(args, folder, false);
}

struct Placement {
  const char* name;
  std::vector<std::string> args;
  const char* records;  // the folder of SCORES.DAT, under the test's
};

// Both games start while the test holds the folder's lock, so that each has read the blank
// table and asked for its name before either may write: each then sets a new best, and the
// table must hold both, whichever writes first.
TEST(Records, TwoGamesEndingAtOnceKeepBothRecords) {
  NEED_PROGRAM();
  const Placement placements[] = {
      {"the current folder", {}, "."},
      {"the player's data folder", {"--user-data"}, "data/hoplark"},
  };
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.name);
    const fs::path folder = testFolder("." + std::to_string(&p - placements));
    writeFile(folder / "Won.keys", kWins);
    writeFile(folder / "Fell.keys", kFalls);
    const fs::path records = folder / p.records;
    fs::create_directories(records);
    ::chmod(records.c_str(), 0700);
    for (int pair = 0; pair < 10; ++pair) {
      SCOPED_TRACE(pair);
      writeFile(records / "SCORES.DAT", blankTable());
      std::vector<Process> games;
      {
        const FolderHold hold(records);
        games.push_back(startGame("Won", p.args, folder));
        games.push_back(startGame("Fell", p.args, folder));
        std::this_thread::sleep_for(150ms);
      }
      for (Process& game : games) EXPECT_EQ(game.wait(), 0) << game.err();
      const std::string table = readFile(records / "SCORES.DAT");
      for (const char* name : {"Won", "Fell"}) {
        // Each game's last picture shows whether it set a new best; every one it set is kept.
        const bool best = contains(readFile(folder / (std::string(name) + ".txt")),
                                   "Please enter your name: " + std::string(name));
        EXPECT_TRUE(best) << name << " read the table only after the other wrote it";
        if (best) {
          EXPECT_TRUE(contains(table, std::string(name) + "\r\n")) << table;
        }
      }
    }
  }
}

struct LostRecord {
  const char* name;
  std::function<void(const fs::path&)> setUp;
  int status;
  std::string said;
  bool byPermissions = false;  // a case that root, whom permissions do not stop, cannot make
  bool byOwners = false;       // a case that only root, who may give files away, can make
};

constexpr uid_t kNobody = 65534;

// A folder anyone may write, as /tmp is, holding a table of another user's.
void sharedFolderWithTheirTable(const fs::path& f) {
  ::chmod(f.c_str(), 01777);
  writeFile(f / "theirs", blankTable());
  ::chown((f / "theirs").c_str(), kNobody, kNobody);
}

// A new best that could not be kept ends the run with status 4, the reason said, and the table
// left as it was; one kept, 0.
TEST(Records, ANewBestThatCannotBeKeptHasAnExitStatusOfItsOwn) {
  NEED_PROGRAM();
  const LostRecord cases[] = {
      {"a folder that may be written", [](const fs::path&) {}, 0, ""},
      {"SCORES.DAT a folder, which cannot be replaced",
       [](const fs::path& f) { fs::create_directory(f / "SCORES.DAT"); }, 4,
       "hoplark: the new high score is not saved: SCORES.DAT could not be read and is left as "
       "it is\n"},
      {"a read-only folder",
       [](const fs::path& f) {
         writeFile(f / "SCORES.DAT", blankTable());
         // The run's standard output and error go to files of the folder, made while it may be
         // written.
         writeFile(f / "hoplark.out", "");
         writeFile(f / "hoplark.err", "");
         ::chmod(f.c_str(), 0555);
       },
       4, "hoplark: the new high score could not be saved (SCORES.DAT: Permission denied)\n", true},
      {"SCORES.DAT another user's, in a folder anyone may write",
       [](const fs::path& f) {
         sharedFolderWithTheirTable(f);
         fs::rename(f / "theirs", f / "SCORES.DAT");
       },
       4,
       "hoplark: the new high score could not be saved (SCORES.DAT: owned by another user, in "
       "a folder others may write)\n",
       false, true},
      {"SCORES.DAT a link to another user's file, in a folder anyone may write",
       [](const fs::path& f) {
         sharedFolderWithTheirTable(f);
         fs::create_symlink("theirs", f / "SCORES.DAT");
       },
       4, "owned by another user, in a folder others may write", false, true},
  };
  for (const LostRecord& c : cases) {
    SCOPED_TRACE(c.name);
    if ((c.byPermissions && ::geteuid() == 0) || (c.byOwners && ::geteuid() != 0)) continue;
    const fs::path folder = testFolder("." + std::to_string(&c - cases));
    writeFile(folder / "Won.keys", kWins);
    c.setUp(folder);
    const std::string table =
        fs::exists(folder / "SCORES.DAT") && !fs::is_directory(folder / "SCORES.DAT")
            ? readFile(folder / "SCORES.DAT")
            : "";
    const Outcome o = runProgram({"--headless", "--input", "Won.keys"}, folder, false);
    ::chmod(folder.c_str(), 0700);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_TRUE(contains(o.err, c.said)) << o.err;
    if (c.status != 0 && !table.empty()) {
      EXPECT_EQ(readFile(folder / "SCORES.DAT"), table) << "the table is left as it was";
    }
  }
}

}  // namespace
}  // namespace hoplark
