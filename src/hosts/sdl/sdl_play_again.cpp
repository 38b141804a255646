// The window after a game: "Play again: Enter / Quit: Esc" over the last picture until the
// player answers, then a fresh start of the host's clock for the next game.

#include <SDL.h>

#include <string>

#include "hosts/sdl/display_wait.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_video.h"
#include "machine/machine_port.h"

namespace hoplark {

bool SdlHost::playAgain(MachinePort& machine) {
  if (input_.windowClosed()) return false;
  video_->setLabel(std::string(kPlayAgainText), LabelPlace::Foot);  // the last picture readable
  video_->redraw();
  // Keys typed before the question appeared (a name's Enter) do not answer it.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  PlayAgain answer = PlayAgain::Undecided;
  int heldKey = 0;
  while (answer == PlayAgain::Undecided) {
    SDL_Event event;
    waitEvent(event);
    answer = answerOf(machine, event);
    if (event.type == SDL_KEYDOWN) heldKey = event.key.keysym.scancode;
  }
  video_->setLabel("");
  pads_->releaseAll();
  if (answer == PlayAgain::Quit) return false;
  startAfresh(answer == PlayAgain::Again ? heldKey : 0);
  return true;
}

PlayAgain SdlHost::answerOf(MachinePort& machine, const SDL_Event& event) {
  if (redrawEvent(event)) return PlayAgain::Undecided;
  if (std::optional<PadCommand> command; pads_->handles(event, padClock(), command)) {
    return command ? playAgainAnswer(*command) : PlayAgain::Undecided;
  }
  if (event.type == SDL_QUIT) return PlayAgain::Quit;
  if (event.type == SDL_WINDOWEVENT) {
    return event.window.event == SDL_WINDOWEVENT_CLOSE ? PlayAgain::Quit : PlayAgain::Undecided;
  }
  if (event.type != SDL_KEYDOWN || event.key.repeat) return PlayAgain::Undecided;
  const HostKey key = hostKeyFor(event.key);
  // The window's own keys work meanwhile.
  const KeyUse use = input_.bindings().use(key.chord, false);
  if (use.kind == KeyUse::Kind::Action && use.action == KeyAction::FullScreen) {
    toggleFullScreen();
    return PlayAgain::Undecided;
  }
  if (use.kind == KeyUse::Kind::Action && use.action == KeyAction::SaveScreenshot) {
    saveScreenshot(machine);
    return PlayAgain::Undecided;
  }
  return playAgainAnswer(key.chord);
}

// A new Machine's clock starts at nought: the pace is counted afresh from its first sync, and the
// key that answered goes no further, nor its repeats.
void SdlHost::startAfresh(int heldKey) {
  pacer_ = Pacer(audio_->isOpen());
  pictureWaiting_ = false;
  frameSeen_ = 0;
  lastSync_ = 0;
  input_.newGame(heldKey);
  video_->newScreen();
  display_->pumped();
  audio_->newGame();
  audio_->resume();
}

}  // namespace hoplark
