// End to end: what the game reports reaches the program's standard error, and nothing else does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// An option's error quotes its value: escaped, and a long one cut at 200 characters.
TEST(Messages, AnOptionsErrorShowsItsValueEscapedAndCut) {
  NEED_PROGRAM();
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string shown;  // what the first line shows of the value
  } cases[] = {
      {"a screen-clearing --scale", {"--scale", "\x1b[2J"}, "\"\\x1b[2J\""},
      {"a 5,000-byte --window",
       {"--window", std::string(5000, 'w')},
       "\"" + std::string(200, 'w') + "...\" is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome run = runProgram(c.args, testFolder(), false);
    EXPECT_EQ(run.status, 2);
    const std::string first = run.err.substr(0, run.err.find('\n'));
    EXPECT_NE(first.find(c.shown), std::string::npos) << first;
    EXPECT_LT(first.size(), 400u) << first;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
  }
}

}  // namespace
}  // namespace hoplark
