// The table of keys tells the truth: the keys it lists give the game the texts of their actions in
// the layouts it lists them for, and --help's lines are short enough to read.

#include "app/key_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;
using testing::TestGame;

// The key texts the play loop reads for the game's actions.
const std::map<KeyAction, std::string> kGameTexts = {
    {KeyAction::WalkLeft, "4"},  {KeyAction::WalkRight, "6"}, {KeyAction::ClimbUp, "8"},
    {KeyAction::ClimbDown, "2"}, {KeyAction::JumpLeft, "7"},  {KeyAction::JumpRight, "9"},
    {KeyAction::JumpUp, "8"},    {KeyAction::NextLevel, "N"}, {KeyAction::Quit, "\x1b"},
};

// A key's name as a key script writes it: "keypad 4" is KP4.
std::string scriptName(std::string_view name) {
  return name.starts_with("keypad ") ? "KP" + std::string(name.substr(7)) : std::string(name);
}

// What the game reads for one press of the key, NumLock on as the instructions ask.
std::string pressed(std::string_view name, bool classic) {
  MachineConfig config = testConfig();
  config.classicKeys = classic;
  TestGame t("numlock on\nidle " + scriptName(name) + "\n", config, 1);
  std::string read;
  t.runPart([&](Game& g) {
    for (;;) {
      if (std::string key = g.m.pollKey(true); !key.empty()) read += key;
    }
  });
  return read;
}

TEST(KeyTable, TheGamesKeysGiveTheirActionsInTheLayoutsListed) {
  for (const KeyRow& row : keyRows()) {
    if (row.place != KeyPlace::Game) continue;
    const std::string& text = kGameTexts.at(row.action);
    for (const std::string_view name : splitKeyNames(row.keys)) {
      SCOPED_TRACE(name);
      EXPECT_EQ(pressed(name, false), text);
      EXPECT_EQ(pressed(name, true), text);
    }
    for (const std::string_view name : splitKeyNames(row.modernKeys)) {
      SCOPED_TRACE(name);
      EXPECT_EQ(pressed(name, false), text);
      EXPECT_NE(pressed(name, true), text) << "the classic layout has it too";
    }
  }
}

TEST(KeyTable, EveryActionHasOneRowWithItsWords) {
  std::set<KeyAction> actions;
  bool windowSeen = false;
  for (const KeyRow& row : keyRows()) {
    SCOPED_TRACE(row.help);
    EXPECT_TRUE(actions.insert(row.action).second) << "listed twice";
    // Jumping straight up has a key of its own only when the player binds one.
    EXPECT_EQ(row.keys.empty(), row.action == KeyAction::JumpUp);
    EXPECT_EQ(&keyRow(row.action), &row);
    EXPECT_FALSE(row.manual.empty());
    EXPECT_LE(row.help.size(), 70u) << "too long for a line of --help";
    // The game's keys come first, then the window's.
    if (row.place == KeyPlace::Window) windowSeen = true;
    EXPECT_FALSE(windowSeen && row.place == KeyPlace::Game);
  }
  // and Pause, full screen, the screenshot, the key help, the options
  EXPECT_EQ(actions.size(), kGameTexts.size() + 5);
}

TEST(KeyTable, TheModernLayoutAddsItsKeys) {
  const KeyRow& left = keyRows().front();
  EXPECT_EQ(keyNames(left, false), "keypad 4, Left");
  EXPECT_EQ(keyNames(left, true), "keypad 4");
  const KeyRow& fullScreen = keyRow(KeyAction::FullScreen);
  EXPECT_EQ(keyNames(fullScreen, false), "F11, Alt+Enter");
  EXPECT_EQ(keyNames(fullScreen, true), "F11, Alt+Enter");
  EXPECT_EQ(splitKeyNames("F11, Alt+Enter"), (std::vector<std::string_view>{"F11", "Alt+Enter"}));
  EXPECT_EQ(splitKeyNames("N"), (std::vector<std::string_view>{"N"}));
  EXPECT_TRUE(splitKeyNames("").empty());
  EXPECT_EQ(listedKeyNames(keyRow(KeyAction::JumpUp)), "(none)");
}

}  // namespace
}  // namespace hoplark
