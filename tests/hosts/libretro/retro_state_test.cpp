// The core's saved state as text: what it holds comes back as it was, and a state that is not
// one, or is damaged, is refused rather than replayed.

#include "hosts/libretro/retro_state.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace hoplark {
namespace {

// A SavedGame is written by stateText and read back by readState, which returns either the game or
// a message. The first test expects an equal game back; the second spoils the same text row by row
// and expects the message. The rows search for the values set here as text, so changing one here
// means changing the rows that name it.
SavedGame aGame() {
  SavedGame game;
  game.frame = 4321;
  // Above 2147483647, so a signed 32-bit reading would not bring it back.
  game.seed = 4000000000u;
  // Noon in hundredths of a second: 43200 * 100 = 4320000. A whole day is 8640000, the first value
  // past midnight, which a row below expects to be refused.
  game.startCentis = 43200 * 100;
  game.classicKeys = true;
  game.pace = 1.5;
  game.speakerFilter = false;
  game.paused = true;
  game.pad.last = {0x11, -32768, 32767};
  game.pad.pad.startHeld = true;
  game.pad.pad.stick = KeyAction::ClimbUp;
  game.pad.pad.held = {{-1, KeyAction::ClimbUp}, {5, KeyAction::JumpRight}};
  game.pad.pad.repeatAt = 61234;
  game.replay = "seed 1\n@0.5 Space\n";
  return game;
}

TEST(RetroState, WhatItHoldsComesBack) {
  const SavedGame game = aGame();
  std::string bytes = stateText(game);
  bytes.append(100, '\0');  // the declared size's zero bytes
  const auto read = readState(bytes);
  ASSERT_TRUE(std::holds_alternative<SavedGame>(read)) << std::get<std::string>(read);
  EXPECT_EQ(std::get<SavedGame>(read), game);
  EXPECT_EQ(std::get<SavedGame>(readState(stateText(SavedGame{}))), SavedGame{});
}

TEST(RetroState, RefusesWhatIsNoStateOfThisCore) {
  const std::string good = stateText(aGame());
  // If the text sought is not there, find gives npos and replace throws std::out_of_range, so a
  // row cannot quietly test an undamaged state.
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const struct {
    const char* name;
    std::string bytes;
    const char* said;
  } cases[] = {
      {"empty", "", "not a saved state of this core"},
      {"another version", replaced("state 1", "state 2"), "not a saved state of this core"},
      {"a frame past a day of play", replaced("frame 4321", "frame 99999999999"),
       "the saved state is damaged"},
      {"a negative frame", replaced("frame 4321", "frame -1"), "the saved state is damaged"},
      {"a start past midnight", replaced("start 4320000", "start 8640000"),
       "the saved state is damaged"},
      {"a pace out of range", replaced("pace 1.5", "pace 1000"), "the saved state is damaged"},
      {"a pace that is no number", replaced("pace 1.5", "pace nan"), "the saved state is damaged"},
      {"a line missing", replaced("filter off\n", ""), "the saved state is damaged"},
      {"words after a number", replaced("seed 4000000000", "seed 4000000000 x"),
       "the saved state is damaged"},
      {"an action the pad has not", replaced("5:5", "5:99"), "the saved state is damaged"},
      {"a stick past its travel", replaced("-32768", "-40000"), "the saved state is damaged"},
      {"no empty line before the keys", replaced("\n\nseed 1", "\nseed 1"),
       "the saved state is damaged"},
  };
  for (const auto& c : cases) {
    const auto read = readState(c.bytes);
    // std::get below would throw on a SavedGame, so a state wrongly accepted ends the test here
    // with the row's name.
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.name;
    EXPECT_EQ(std::get<std::string>(read), c.said) << c.name;
  }
}

}  // namespace
}  // namespace hoplark
