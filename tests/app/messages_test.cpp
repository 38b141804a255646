// The program's messages: one line each after the program's name, down the route the entry point
// gave: standard error by default.

#include "app/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/stderr_capture.h"

namespace hoplark {
namespace {

TEST(Messages, EachIsOneLineAfterTheProgramsName) {
  testing::StderrCapture capture;
  const Messages messages;
  messages.say("the high scores cannot be read (SCORES.DAT: Is a directory)");
  messages.say("");
  EXPECT_EQ(
      capture.lines(),
      (std::vector<std::string>{
          "hoplark: the high scores cannot be read (SCORES.DAT: Is a directory)", "hoplark: "}));
}

// A host's route gets each whole line, the Machine's reports among them, and standard error none.
TEST(Messages, GoDownTheRouteGivenAndTheMachinesReportsWithThem) {
  testing::StderrCapture capture;
  std::vector<std::string> routed;
  const Messages messages([&routed](std::string_view line) { routed.emplace_back(line); });
  messages.say("replay interrupted");
  messages.channel()("the new high score could not be saved");
  EXPECT_EQ(routed, (std::vector<std::string>{"hoplark: replay interrupted",
                                              "hoplark: the new high score could not be saved"}));
  EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace hoplark
