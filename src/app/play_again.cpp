/*
 * Maps a key or gamepad command to an answer, leaving the question open on anything else, and
 * decides from the run's options whether to ask.
 */
#include "app/play_again.h"

namespace hoplark {

PlayAgain playAgainAnswer(const KeyChord& key) {
  // Tested before the key's name, so Ctrl+Esc stays Undecided too instead of quitting.
  if (key.alt || key.ctrl) return PlayAgain::Undecided;  // Alt+Enter is full screen
  if (key.key == "Enter") return PlayAgain::Again;
  if (key.key == "Esc") return PlayAgain::Quit;
  return PlayAgain::Undecided;
}

PlayAgain playAgainAnswer(const PadCommand& command) {
  if (command.kind == PadCommand::Kind::Pause) return PlayAgain::Again;
  if (command.kind == PadCommand::Kind::Leave) return PlayAgain::Quit;
  return PlayAgain::Undecided;
}

bool offersPlayAgain(const Options& options) {
  return !options.headless && options.input.empty() && options.record.empty() &&
         options.screenshot.empty() && options.text.empty() && options.wav.empty();
}

}  // namespace hoplark
