// The question after a game in a window: what answers it, and which runs ask it at all.

#include "app/play_again.h"

#include <gtest/gtest.h>

namespace hoplark {
namespace {

// The whole chord has to match, so Alt+Enter stays undecided although it contains Enter.
// parseKeyChord's result is dereferenced unchecked, so a key name added to the table must be one
// it can parse.
TEST(PlayAgain, EnterPlaysAgainEscQuitsAndOtherKeysWait) {
  const struct {
    const char* key;
    PlayAgain answer;
  } cases[] = {{"Enter", PlayAgain::Again},         {"Esc", PlayAgain::Quit},
               {"Alt+Enter", PlayAgain::Undecided}, {"Space", PlayAgain::Undecided},
               {"Y", PlayAgain::Undecided},         {"keypad 5", PlayAgain::Undecided}};
  for (const auto& c : cases) {
    EXPECT_EQ(playAgainAnswer(*parseKeyChord(c.key)), c.answer) << c.key;
  }
  // On the gamepad the pause command stands in for Enter and the leave command for Esc; a press
  // bound to a game action, such as a jump, answers nothing.
  EXPECT_EQ(playAgainAnswer(PadCommand{PadCommand::Kind::Pause}), PlayAgain::Again);
  EXPECT_EQ(playAgainAnswer(PadCommand{PadCommand::Kind::Leave}), PlayAgain::Quit);
  EXPECT_EQ(playAgainAnswer(PadCommand{PadCommand::Kind::Press, KeyAction::JumpLeft}),
            PlayAgain::Undecided);
}

// Runs whose files hold one game end with it.
TEST(PlayAgain, OnlyAWindowRunWithoutFilesOfTheGameAsks) {
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each changes at most
    // one option, so a failing row points to that option alone.
    void (*set)(Options&);
    bool asks;
  } cases[] = {
      {"a plain window run", [](Options&) {}, true},
      {"a practice game", [](Options& o) { o.practiceLevel = 2; }, true},
      {"headless", [](Options& o) { o.headless = true; }, false},
      {"a replay", [](Options& o) { o.input = "game.keys"; }, false},
      {"a recording", [](Options& o) { o.record = "game.keys"; }, false},
      {"a screenshot at the end", [](Options& o) { o.screenshot = "end.png"; }, false},
      {"a text dump", [](Options& o) { o.text = "end.txt"; }, false},
      {"the sound's file", [](Options& o) { o.wav = "sound.wav"; }, false},
  };
  for (const auto& c : cases) {
    // Fresh options for each row keep one case's setting from deciding the next: headless, once
    // set, would otherwise turn the later rows false by itself.
    Options options;
    c.set(options);
    EXPECT_EQ(offersPlayAgain(options), c.asks) << c.name;
  }
}

}  // namespace
}  // namespace hoplark
