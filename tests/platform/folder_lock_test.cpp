// The folder's lock: one holder at a time across processes, let go when the holder is destroyed,
// and a failure that says whether waiting longer could help.

#include "platform/folder_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "support/scratch_folder.h"

namespace hoplark {
namespace {

using namespace std::chrono_literals;
using testing::ScratchFolder;

// Whether a child process gets the lock within the patience: flock locks taken through two
// opens conflict even within one process, but a child shows the case of two games.
bool childGetsLock(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
  const pid_t child = ::fork();
  if (child == 0) {
    const LockAttempt attempt = lockFolder(folder, patience);
    std::_Exit(attempt.lock ? 0 : attempt.busy ? 1 : 2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(FolderLock, IsHeldByOneAtATimeAndLetGoWhenDestroyed) {
  ScratchFolder folder;
  LockAttempt first = lockFolder(folder.path(), 0ms);
  ASSERT_TRUE(first.lock) << first.failure;

  const LockAttempt second = lockFolder(folder.path(), 50ms);
  EXPECT_FALSE(second.lock);
  EXPECT_TRUE(second.busy);
  EXPECT_FALSE(childGetsLock(folder.path(), 50ms));

  first.lock.reset();
  EXPECT_TRUE(childGetsLock(folder.path(), 0ms));
  EXPECT_TRUE(lockFolder(folder.path(), 0ms).lock);
}

// Another game that holds the lock a short while: the waiter keeps asking and has it once let go.
TEST(FolderLock, AWaiterGetsTheLockOnceTheHolderLetsGo) {
  ScratchFolder folder;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const LockAttempt held = lockFolder(folder.path(), 0ms);
    const char byte = held.lock ? 'y' : 'n';
    if (::write(ready[1], &byte, 1) != 1) std::_Exit(1);
    ::usleep(200'000);
    std::_Exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_FALSE(lockFolder(folder.path(), 0ms).lock) << "the child holds it";
  const LockAttempt waited = lockFolder(folder.path(), 5s);
  EXPECT_TRUE(waited.lock) << waited.failure;
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(FolderLock, AFolderThatCannotBeOpenedIsNoWaitingMatter) {
  ScratchFolder folder;
  std::filesystem::create_directory(folder.path() / "real");
  std::filesystem::create_directory_symlink("real", folder.path() / "link");
  {
    std::FILE* file = std::fopen(folder.scores().c_str(), "w");
    std::fclose(file);
  }
  // Missing, a file, a link in the folder's place: none is waited on.
  for (const std::filesystem::path& path :
       {folder.path() / "missing", folder.scores(), folder.path() / "link"}) {
    SCOPED_TRACE(path);
    const LockAttempt attempt = lockFolder(path, 1s);
    EXPECT_FALSE(attempt.lock);
    EXPECT_FALSE(attempt.busy);
    EXPECT_FALSE(attempt.failure.empty());
  }
}

}  // namespace
}  // namespace hoplark
