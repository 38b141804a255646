// Replacing a file whole: what stands at the target and beside it before and after, for each kind
// of temporary file, with the links, FIFOs and devices an attacker might plant; and what a signal
// or a kill during the write leaves behind, in a program that chose the cleanup of temporary
// names as the game's does.

#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/temporary_cleanup.h"
#include "support/files.h"
#include "support/folder_state.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using testing::folderState;
using testing::ScratchFolder;
using Temporary = FileReplacement::Temporary;
using Durability = FileReplacement::Durability;
using State = std::vector<std::string>;

const std::regex kTemporaryName(R"(\.T\.hoplark-[0-9a-f]{12})");

// The folder's state without the temporary file the replacement is writing.
State withoutTemporary(const fs::path& folder) {
  State state;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!std::regex_match(entry.path().filename().string(), kTemporaryName)) {
      state.push_back(testing::entryState(entry.path()));
    }
  }
  std::sort(state.begin(), state.end());
  return state;
}

int temporaries(const fs::path& folder) {
  return static_cast<int>(folderState(folder).size() - withoutTemporary(folder).size());
}

// Each kind of temporary file, committed durably and eventually: the same checks hold for both.
struct Way {
  Temporary temporary;
  Durability durability;
};

struct AttackCase {
  const char* name;
  // Sets the folder up (`outside` is another folder, for what links lead to); false skips.
  std::function<bool(const fs::path& folder, const fs::path& outside)> setUp;
  const char* failure;  // "" when the replacement is made
  State after;          // the folder afterwards; empty: as it was before
  State outsideAfter;   // the other folder afterwards
};

const std::vector<AttackCase>& attackCases() {
  static const std::vector<AttackCase> cases = {
      {"a file is replaced",
       [](const fs::path& f, const fs::path&) {
         testing::writeFile(f / "T", "old");
         return true;
       },
       "",
       {"T file 'new'"},
       {}},
      {"a missing file is made",
       [](const fs::path&, const fs::path&) { return true; },
       "",
       {"T file 'new'"},
       {}},
      {"links planted at the names a temporary file was once given lead nowhere",
       [](const fs::path& f, const fs::path& o) {
         testing::writeFile(o / "victim", "precious");
         for (const std::string& name :
              {".T.tmp-" + std::to_string(::getpid()), std::string(".T.tmp"), std::string(".T~"),
               std::string("T.tmp")}) {
           fs::create_symlink(o / "victim", f / name);
         }
         return true;
       },
       "",
       {".T.tmp -> V", ".T.tmp-PID -> V", ".T~ -> V", "T file 'new'", "T.tmp -> V"},
       {"victim file 'precious'"}},
      {"a link to a regular file: that file is replaced and stays linked",
       [](const fs::path& f, const fs::path& o) {
         testing::writeFile(o / "real", "old");
         fs::create_symlink(o / "real", f / "T");
         return true;
       },
       "",
       {"T -> O/real"},
       {"real file 'new'"}},
      {"a link to nothing is refused and nothing is made at its end",
       [](const fs::path& f, const fs::path& o) {
         fs::create_symlink(o / "none", f / "T");
         return true;
       },
       "a link to a missing file",
       {},
       {}},
      {"a folder is refused and stays",
       [](const fs::path& f, const fs::path&) { return fs::create_directory(f / "T"); },
       "Is a directory",
       {},
       {}},
      {"a FIFO is refused without waiting on it",
       [](const fs::path& f, const fs::path&) { return ::mkfifo((f / "T").c_str(), 0600) == 0; },
       "not a regular file",
       {},
       {}},
      {"a device node is refused and stays",
       [](const fs::path& f, const fs::path&) {
         return ::mknod((f / "T").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;  // as /dev/full
       },
       "not a regular file",
       {},
       {}},
      {"a link to a device node is refused and the device stays",
       [](const fs::path& f, const fs::path& o) {
         fs::create_symlink(o / "full", f / "T");
         return ::mknod((o / "full").c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0;
       },
       "not a regular file",
       {},
       {}},
  };
  return cases;
}

// The links' targets, written short: V for the victim, O for the other folder.
State shortened(State state, const fs::path& outside) {
  for (std::string& line : state) {
    for (const auto& [from, to] : {std::pair{(outside / "victim").string(), std::string("V")},
                                   std::pair{outside.string(), std::string("O")},
                                   std::pair{std::to_string(::getpid()), std::string("PID")}}) {
      for (std::size_t at; (at = line.find(from)) != std::string::npos;) {
        line.replace(at, from.size(), to);
      }
    }
  }
  return state;
}

class FileReplacementTest : public ::testing::TestWithParam<Way> {
 protected:
  static Temporary kind() { return GetParam().temporary; }
  static bool writeNew(FileReplacement& file) {
    return std::fputs("new", file.file()) >= 0 && file.commit(GetParam().durability);
  }
};

TEST_P(FileReplacementTest, AttacksOnTheTargetAndBesideIt) {
  for (const AttackCase& c : attackCases()) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder, outside;
    if (!c.setUp(folder.path(), outside.path())) {
      std::cout << "skipped (needs privileges): " << c.name << "\n";
      continue;
    }
    const State before = folderState(folder.path());
    const State outsideBefore = folderState(outside.path());
    FileReplacement file(kind());
    const bool opened = file.open(folder / "T");
    EXPECT_EQ(file.failure(), c.failure);
    EXPECT_EQ(opened, std::string(c.failure).empty());
    if (opened) {
      EXPECT_EQ(withoutTemporary(folder.path()), before) << "nothing changes while it is written";
      ASSERT_TRUE(writeNew(file)) << file.failure();
    }
    EXPECT_EQ(shortened(folderState(folder.path()), outside.path()),
              c.after.empty() ? shortened(before, outside.path()) : c.after);
    EXPECT_EQ(folderState(outside.path()), c.outsideAfter.empty() ? outsideBefore : c.outsideAfter);
  }
}

TEST_P(FileReplacementTest, TheNewFileIsPrivateUntilItTakesThePlaceWithTheOldPermissions) {
  const ScratchFolder folder;
  testing::writeFile(folder / "T", "old");
  ::chmod((folder / "T").c_str(), 0640);
  FileReplacement file(kind());
  ASSERT_TRUE(file.open(folder / "T")) << file.failure();
  if (kind() == Temporary::Named) {
    struct stat info {};
    ASSERT_EQ(::lstat(file.temporaryName().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_TRUE(std::regex_match(file.temporaryName().filename().string(), kTemporaryName))
        << file.temporaryName();
    EXPECT_EQ(temporaries(folder.path()), 1);
  } else {
    EXPECT_TRUE(file.temporaryName().empty());
    EXPECT_EQ(folderState(folder.path()), State{"T file 'old'"}) << "the new file has no name";
  }
  ASSERT_TRUE(writeNew(file));
  EXPECT_EQ(fs::status(folder / "T").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(folderState(folder.path()), State{"T file 'new'"});
}

// A file made afresh gets what the umask allows, as any file the player's programs make.
TEST_P(FileReplacementTest, ANewFileGetsThePermissionsTheUmaskAllows) {
  const ScratchFolder folder;
  const mode_t old = ::umask(027);
  FileReplacement file(kind());
  const bool written = file.open(folder / "T") && writeNew(file);
  ::umask(old);
  ASSERT_TRUE(written) << file.failure();
  EXPECT_EQ(fs::status(folder / "T").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Something that takes the target's place while the new file is written (a FIFO here) is not
// renamed over: the replacement fails and leaves it.
TEST_P(FileReplacementTest, WhatTakesTheTargetsPlaceMeanwhileIsNotRenamedOver) {
  const ScratchFolder folder;
  testing::writeFile(folder / "T", "old");
  FileReplacement file(kind());
  ASSERT_TRUE(file.open(folder / "T"));
  fs::remove(folder / "T");
  ASSERT_EQ(::mkfifo((folder / "T").c_str(), 0600), 0);
  EXPECT_FALSE(writeNew(file));
  EXPECT_EQ(file.failure(), "not a regular file");
  EXPECT_EQ(folderState(folder.path()), State{"T fifo"});
}

// A child writes the file and is ended part way; what the folder holds afterwards.
struct EndCase {
  const char* name;
  int signal;
  int mostLeft;  // temporary files left at most
};

TEST_P(FileReplacementTest, ARunEndedWhileWritingLeavesNoTemporaryFile) {
  const bool named = kind() == Temporary::Named;
  const EndCase cases[] = {
      {"SIGTERM", SIGTERM, 0},
      {"SIGINT", SIGINT, 0},
      {"SIGHUP", SIGHUP, 0},
      // Nothing can remove a name after kill -9: only the unnamed file leaves none.
      {"SIGKILL", SIGKILL, named ? 1 : 0},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder;
    testing::writeFile(folder / "T", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const TemporaryCleanup cleanup;
      FileReplacement file(kind());
      if (!file.open(folder / "T")) std::_Exit(2);
      std::fputs("half", file.file());
      std::fflush(file.file());
      ::raise(c.signal);
      std::_Exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);
    EXPECT_LE(temporaries(folder.path()), c.mostLeft);
    EXPECT_EQ(withoutTemporary(folder.path()), State{"T file 'old'"});
  }
}

// A handler the program has for the signal (the window's, which ends the game cleanly) is
// called, and the file is then finished as usual.
TEST_P(FileReplacementTest, AHandledSignalLetsTheFileBeFinished) {
  const ScratchFolder folder;
  struct sigaction handled {
  }, old{};
  handled.sa_handler = [](int) {};
  sigemptyset(&handled.sa_mask);
  ASSERT_EQ(::sigaction(SIGTERM, &handled, &old), 0);
  const TemporaryCleanup cleanup;
  FileReplacement file(kind());
  ASSERT_TRUE(file.open(folder / "T"));
  ::raise(SIGTERM);
  EXPECT_TRUE(writeNew(file)) << file.failure();
  struct sigaction after {};
  ::sigaction(SIGTERM, &old, &after);
  EXPECT_EQ(after.sa_handler, handled.sa_handler) << "the program's own handler is back";
  EXPECT_EQ(folderState(folder.path()), State{"T file 'new'"});
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FileReplacementTest,
    ::testing::Values(Way{Temporary::Unnamed, Durability::Durable},
                      Way{Temporary::Named, Durability::Durable},
                      Way{Temporary::Unnamed, Durability::Eventual},
                      Way{Temporary::Named, Durability::Eventual}),
    [](const auto& param) {
      return std::string(param.param.temporary == Temporary::Unnamed ? "Unnamed" : "Named") +
             (param.param.durability == Durability::Durable ? "Durable" : "Eventual");
    });

}  // namespace
}  // namespace hoplark
