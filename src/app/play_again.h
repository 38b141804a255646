#pragma once
// The end of a game in a window: the window stays open over the last picture and asks whether to
// play again. Enter starts a new game from the title on a fresh Machine, the records as the last
// game left them; Esc (or closing the window) ends the program. A gamepad answers with Start
// (again) and its leave, Back with Start (quit). Runs that replay, record or write files of the
// game end with it as before, since their files hold one game.

#include <string_view>

#include "app/gamepad.h"
#include "app/key_names.h"
#include "app/options.h"

namespace hoplark {

inline constexpr std::string_view kPlayAgainText = "Play again: Enter / Quit: Esc";

enum class PlayAgain { Undecided, Again, Quit };

// What a key struck over the question answers.
PlayAgain playAgainAnswer(const KeyChord& key);
// What a gamepad's command answers.
PlayAgain playAgainAnswer(const PadCommand& command);

// Whether a window run with these options asks at all.
bool offersPlayAgain(const Options& options);

}  // namespace hoplark
