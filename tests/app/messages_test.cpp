// The program's messages: one line each after the program's name, down the route the entry point
// gave: standard error by default.

#include "app/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/message_text.h"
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

// Whoever builds a message, whatever it quotes reaches the route as one line that cannot drive a
// terminal, and of a bounded length; what is already shown so stays as it is.
TEST(Messages, EscapeControlBytesAndCutLongMessages) {
  const std::string longValue(5000, 'w');
  const struct {
    const char* name;
    std::string message;
    std::string line;
  } cases[] = {
      {"an option's value that clears the screen", "--scale: \"\x1b[2J\" is not a number",
       "hoplark: --scale: \"\\x1b[2J\" is not a number"},
      {"a line end would make two lines", "a folder\nhoplark: forged",
       "hoplark: a folder\\x0ahoplark: forged"},
      {"bytes that are not UTF-8", "SCORES\xff.DAT", "hoplark: SCORES\\xff.DAT"},
      {"a message past the longest is cut", "--window: \"" + longValue + "\"",
       "hoplark: --window: \"" + std::string(kLongestMessage - 11, 'w') + "..."},
      {"text already shown is not escaped twice", "bad key '" + shownText("\x1b]0;x\x07") + "'",
       "hoplark: bad key '\\x1b]0;x\\x07'"},
      {"letters beyond ASCII stand", "caf\xc3\xa9 \xe2\x98\xbb",
       "hoplark: caf\xc3\xa9 \xe2\x98\xbb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> routed;
    const Messages messages([&routed](std::string_view line) { routed.emplace_back(line); });
    messages.say(c.message);
    EXPECT_EQ(routed, std::vector<std::string>{c.line});
  }
}

}  // namespace
}  // namespace hoplark
