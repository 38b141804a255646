// End to end: a program started with a standard stream closed keeps its messages out of its
// files, and says when what it was asked to write on one could not be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace hoplark::testing;

// SCORES.DAT a folder makes the game say so midway, while the WAV file is open: with standard
// error closed, that message must not become part of the sound.
TEST(StandardStreams, AClosedStandardErrorLeavesTheWavAsANormalRunMakesIt) {
  NEED_PROGRAM();
  const fs::path folder = testFolder();
  fs::create_directory(folder / "SCORES.DAT");
  writeFile(folder / "game.keys", "idle Space\nidle quit\n");
  const Outcome normal =
      runProgram({"--headless", "--input", "game.keys", "--wav", "normal.wav"}, folder);
  ASSERT_EQ(normal.status, 0) << normal.err;
  ASSERT_NE(normal.err.find("high scores cannot be read"), std::string::npos) << normal.err;

  Process closed({"/bin/sh", "-c", "exec \"$0\" --headless --input game.keys --wav closed.wav 2>&-",
                  programPath()},
                 folder, true);
  EXPECT_EQ(closed.wait(), 0);
  EXPECT_EQ(readFile(folder / "closed.wav"), readFile(folder / "normal.wav"));
}

// The help and the version are what those runs were asked for: one that cannot be written is a
// failure, said, whether standard output is closed or refuses the bytes.
TEST(StandardStreams, HelpThatCannotBeWrittenIsSaidAndFails) {
  NEED_PROGRAM();
  const struct {
    const char* name;
    const char* command;
    const char* said;
  } cases[] = {
      {"--help, standard output closed", "exec \"$0\" --help >&-",
       "hoplark: cannot write the help: standard output is closed\n"},
      {"--version on a full device", "exec \"$0\" --version >/dev/full",
       "hoplark: cannot write the version to standard output\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Process run({"/bin/sh", "-c", c.command, programPath()}, testFolder(), false);
    EXPECT_EQ(run.wait(), 1);
    EXPECT_EQ(run.err(), c.said);
  }
}

}  // namespace
}  // namespace hoplark
