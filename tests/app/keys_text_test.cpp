// The player's keys as the page keeps them: the lines of a [keys] section alone, read with the
// settings file's words, and written back from the keys as bound.

#include "app/keys_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoplark {
namespace {

using enum KeyAction;

// Reads lines of key bindings into a list of overrides and a list of faults, then goes the other
// way and writes bound keys as such lines. A faulty line is reported with its number and what
// becomes of it, while the lines around it still take effect. The second test closes the circle:
// bindings become text, the text becomes overrides, and bindings built from those must hold the
// same keys.
TEST(KeysText, ReadsTheLinesOfKeysWithTheSettingsFilesWords) {
  const KeysRead read = readKeysText(
      "# mine\n"
      "walk_left = A, Left\n"
      "walk_right = Q!\n"
      "jump_up =\r\n"
      "volume = 50\n"
      "not a line\n");
  // Must hold before the two entries are indexed. The faulty walk_right gives no override at all,
  // so jump_up comes second.
  ASSERT_EQ(read.bindings.size(), 2u);
  EXPECT_EQ(read.bindings[0], (KeyOverride{WalkLeft, {KeyChord{"A"}, KeyChord{"Left"}}}));
  EXPECT_EQ(read.bindings[1], (KeyOverride{JumpUp, {}})) << "no names unbinds";
  const std::vector<SettingsFault> faults = {
      {3, "walk_right: \"Q!\" is not a key name (did you mean Q?)", "the action keeps its keys"},
      {5, "\"volume\" is not an action of [keys]", "the line is left out"},
      {6, "\"not a line\" is not a setting (NAME = VALUE)", "the line is left out"},
  };
  EXPECT_EQ(read.faults, faults) << "numbered from the text's own first line";
  EXPECT_EQ(faultMessages("keys", read.faults),
            (std::vector<std::string>{
                "keys:3: walk_right: \"Q!\" is not a key name (did you mean Q?); the action keeps "
                "its keys",
                "keys:5: \"volume\" is not an action of [keys]; the line is left out",
                "keys:6: \"not a line\" is not a setting (NAME = VALUE); the line is left out"}))
      << "every fault, each with its line";

  EXPECT_EQ(readKeysText("[keys]\nleave = F10\n").bindings,
            (std::vector<KeyOverride>{{Quit, {KeyChord{"F10"}}}}))
      << "a section pasted from hoplark.ini reads the same";
  EXPECT_TRUE(readKeysText("").bindings.empty());
  const KeysRead commented = readKeysText("# jump_up = Space\n  ; leave = Q\n");
  EXPECT_TRUE(commented.bindings.empty() && commented.faults.empty()) << "a comment binds nothing";
  // One byte over the limit. The fault concerns the text as a whole, so its line is 0, a number no
  // real line has.
  EXPECT_EQ(readKeysText(std::string(kLargestSettingsFile + 1, 'a')).faults.front().line, 0);
}

TEST(KeysText, TheKeysAsBoundReadBackAsThemselves) {
  // Covers an action with two keys, one of them with a modifier, an action left without keys, and
  // one that has no key of its own by default.
  const std::vector<KeyOverride> mine = {{WalkRight, {KeyChord{"D"}, KeyChord{"Q", false, true}}},
                                         {Pause, {}},
                                         {JumpUp, {KeyChord{"Space"}}}};
  for (const bool classic : {false, true}) {
    const KeyBindings bound(classic, mine);
    const std::string text = keysText(bound);
    EXPECT_NE(text.find("walk_right = D, Ctrl+Q\n"), std::string::npos) << text;
    // The unbound action must be written with an empty list: if its line were missing, reading
    // back would give it its default keys again.
    EXPECT_NE(text.find("pause =\n"), std::string::npos) << text;
    const KeysRead read = readKeysText(text);
    EXPECT_TRUE(read.faults.empty());
    // Built with the same layout as the original, since the overrides are laid over that layout's
    // own keys.
    const KeyBindings again(classic, read.bindings);
    // Goes through the rows of the key table, so actions that were not overridden are compared as
    // well.
    for (const KeyRow& row : keyRows())
      EXPECT_EQ(again.keysOf(row.action), bound.keysOf(row.action));
  }
}

}  // namespace
}  // namespace hoplark
