// The program's messages: one line each on standard error, after the program's name.

#include "app/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stderr_capture.h"

namespace hoplark {
namespace {

TEST(Messages, EachIsOneLineAfterTheProgramsName) {
  testing::StderrCapture capture;
  sayOnStderr("the high scores cannot be read (SCORES.DAT: Is a directory)");
  sayOnStderr("");
  EXPECT_EQ(
      capture.lines(),
      (std::vector<std::string>{
          "hoplark: the high scores cannot be read (SCORES.DAT: Is a directory)", "hoplark: "}));
}

}  // namespace
}  // namespace hoplark
