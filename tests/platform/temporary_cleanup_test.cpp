// The cleanup of temporary names is the program's choice: the ending signals are caught only
// while it lives and a name is held, and otherwise keep the handlers the program gave them.

#include "platform/temporary_cleanup.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <string>

#include "platform/posix/ending_signals.h"

namespace hoplark {
namespace {

// The handlers the ending signals have now, to tell whether the cleanup stands in for them.
std::array<void (*)(int), 3> handlers() {
  std::array<void (*)(int), 3> now{};
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction action {};
    ::sigaction(kEndingSignals[i], nullptr, &action);
    now[i] = action.sa_handler;
  }
  return now;
}

bool allReplaced(const std::array<void (*)(int), 3>& before) {
  const auto now = handlers();
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == before[i]) return false;
  }
  return true;
}

TEST(TemporaryCleanup, SignalsAreCaughtOnlyWhileChosenAndANameIsHeld) {
  const auto own = handlers();
  const std::string name = "/nowhere/.T.hoplark-000000000000";
  ASSERT_TRUE(holdTemporaryName(name));
  EXPECT_EQ(handlers(), own) << "a program that chose no cleanup keeps its signals";
  {
    const TemporaryCleanup cleanup;
    EXPECT_TRUE(allReplaced(own)) << "chosen while a name is held";
    dropTemporaryName(name);
    EXPECT_EQ(handlers(), own) << "chosen, with no name held";
    ASSERT_TRUE(holdTemporaryName(name));
    EXPECT_TRUE(allReplaced(own)) << "a name held again";
  }
  EXPECT_EQ(handlers(), own) << "the cleanup gone while a name is held";
  dropTemporaryName(name);
  EXPECT_EQ(handlers(), own);
}

}  // namespace
}  // namespace hoplark
