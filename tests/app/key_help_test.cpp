// The key help's text: every action with its keys as bound, the gamepad's buttons, and lines that
// fit the picture.

#include "app/key_help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text_lines.h"

namespace hoplark {
namespace {

using testing::linesOf;

TEST(KeyHelp, ListsTheKeysAsBoundAndTheGamepadsInLinesThatFit) {
  std::vector<KeyOverride> overrides(1);
  overrides[0].action = KeyAction::JumpUp;
  overrides[0].keys = {*parseKeyChord("Space"), *parseKeyChord("Ctrl+Alt+keypad 5")};
  const std::vector<std::string> lines = linesOf(keyHelpText(KeyBindings(false, overrides)));
  for (const char* line : {"walk left   keypad 4, Left", "jump up     Space, Ctrl+Alt+keypad 5",
                           "leave       Esc", "key help    F1", "full screen F11, Alt+Enter",
                           "Gamepad:", "leave       Back+Start", "walk, climb d-pad, left stick"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
  // 25 rows of the 8x8 font, less the box's frame and margins.
  EXPECT_LE(lines.size(), 23u);
  for (const std::string& line : lines) EXPECT_LE(line.size(), kKeyHelpWidth) << line;
}

// Jumping straight up has no key of its own by default: the help names the keys that do it.
TEST(KeyHelp, AJumpUpWithoutAKeyOfItsOwnNamesTheClimbingKeys) {
  const struct {
    bool classic;
    const char* line;
  } cases[] = {{false, "jump up     keypad 8, Up off a ladder"},
               {true, "jump up     keypad 8 off a ladder"}};
  for (const auto& c : cases) {
    const std::vector<std::string> lines = linesOf(keyHelpText(KeyBindings(c.classic)));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.line;
  }
  // Unbinding climbing up too leaves nothing that jumps: then it says so.
  const std::vector<KeyOverride> none = {{KeyAction::ClimbUp, {}}};
  const std::vector<std::string> lines = linesOf(keyHelpText(KeyBindings(false, none)));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "jump up     no key"), lines.end());
}

// A host without the options screen (the page) does not name its key.
TEST(KeyHelp, NamesTheOptionsKeyWhereThereIsAScreen) {
  const std::string with = keyHelpText(KeyBindings(), true);
  const std::string without = keyHelpText(KeyBindings(), false);
  EXPECT_NE(with.find("\noptions     F2\n"), std::string::npos) << with;
  EXPECT_EQ(without.find("options"), std::string::npos) << without;
}

TEST(KeyHelp, ALongListIsCutToTheWidth) {
  std::vector<KeyOverride> overrides(1);
  overrides[0].action = KeyAction::Pause;
  for (const char* key : {"P", "Ctrl+Alt+Pause", "Ctrl+Alt+PgDn", "Ctrl+Alt+Backspace"}) {
    overrides[0].keys.push_back(*parseKeyChord(key));
  }
  const std::string text = keyHelpText(KeyBindings(false, overrides));
  EXPECT_NE(text.find("\npause       P, Ctrl+Alt+Pause, Ctr...\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace hoplark
