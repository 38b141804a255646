// End to end: what the game reports reaches the program's standard error, and nothing else does.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace hoplark::testing;

// The record screen with a folder where SCORES.DAT should be: the game says so and plays on.
TEST(Messages, TheGamesReportReachesStandardErrorOnce) {
  if (programPath().empty()) GTEST_SKIP() << "HOPLARK_BINARY is not set";
  const fs::path folder = testFolder();
  fs::create_directory(folder / "SCORES.DAT");
  writeFile(folder / "game.keys", "idle Space\nidle quit\n");
  const Outcome run = runProgram({"--headless", "--input", "game.keys"}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err,
            "hoplark: the high scores cannot be read (SCORES.DAT: Is a directory); a blank table "
            "is shown\n");
  EXPECT_TRUE(fs::is_directory(folder / "SCORES.DAT"));
}

}  // namespace
}  // namespace hoplark
