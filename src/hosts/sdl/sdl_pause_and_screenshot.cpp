// The window host's comforts for the player: the pause, the key help, and the screenshot F12
// saves with its message in the window's title.

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <iostream>
#include <string>

#include "app/key_help.h"
#include "hosts/sdl/screenshot_file.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_video.h"
#include "machine/machine_port.h"

namespace hoplark {

namespace {

using namespace std::chrono_literals;

constexpr auto kTitleMessageTime = 2s;

}  // namespace

// --- The screenshot and the title --------------------------------------------------------------

void SdlHost::saveShownPicture(const MachinePort& machine) {
  const SavedScreenshot saved =
      saveScreenshot(machine.screen(), std::time(nullptr), options_.pictureFolder);
  if (saved.ok) {
    video_->setTitle(options_.title + " - saved " + saved.name);
  } else {
    std::cerr << "hoplark: cannot write the screenshot "
              << (options_.pictureFolder / saved.name).string() << "\n";
    video_->setTitle(options_.title + " - cannot save " + saved.name);
  }
  titleBackAt_ = Clock::now() + kTitleMessageTime;
}

void SdlHost::restoreTitleWhenDue() {
  if (!titleBackAt_ || Clock::now() < *titleBackAt_) return;
  titleBackAt_.reset();
  video_->setTitle(options_.title);
}

// --- The pause --------------------------------------------------------------------------------

void SdlHost::pause(MachinePort& machine) {
  standStill(machine, "Paused", true);
}

// The list is drawn over the window's copy of the picture, so neither a screenshot (the game's
// screen) nor a dump nor a recording (which gets no key of the window's) ever holds it.
void SdlHost::showKeyHelp(MachinePort& machine) {
  standStill(machine, keyHelpText(options_.bindings), false);
}

// The Machine stands still inside this call, so the model's clock, and with it the figure, the
// spark, the bonus countdown and the sound, waits for the player.
void SdlHost::standStill(MachinePort& machine, std::string label, bool focusEnds) {
  audio_->pause();
  video_->setLabel(std::move(label));
  waitToGoOn(machine, focusEnds);
  video_->setLabel("");
  // Real time went on meanwhile: the count starts afresh, so the model does not race after it.
  lastPump_ = Clock::now();
  anchorAt(lastPump_, machine.now());
  audio_->resume();
  if (padLeaves_) {
    padLeaves_ = false;
    deliverAction(machine, KeyAction::Quit, true);
  }
}

void SdlHost::waitToGoOn(MachinePort& machine, bool focusEnds) {
  for (;;) {
    SDL_Event event;
    waitEvent(event);
    if (redrawEvent(event)) continue;
    if (padGoesOn(event)) return;
    switch (event.type) {
      case SDL_QUIT:
        windowClosed(machine);
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) windowClosed(machine);
        if (focusEnds && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) return;
        break;
      case SDL_KEYDOWN:
        if (goesOn(machine, event)) return;
        break;
      default:
        break;
    }
  }
}

// Whether a key ends the pause: any but the window's own keys, a held key's repeat and the shift
// and lock keys. The key that ends it goes no further, nor do its text and its repeats.
bool SdlHost::goesOn(MachinePort& machine, const SDL_Event& event) {
  if (event.key.repeat || windowKey(machine, event)) return false;
  switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_SCROLLLOCK:
      return false;
    default:
      break;
  }
  heldResumeKey_ = event.key.keysym.scancode;
  dropText_ = true;
  textAlreadySent_ = 0;
  return true;
}

// Whether a gamepad's button ends the wait: any button pressed. Back with Start leaves the game
// once the wait is over; the button goes no further, nor does anything held.
bool SdlHost::padGoesOn(const SDL_Event& event) {
  std::optional<PadCommand> command;
  if (!pads_->handles(event, padClock(), command) || event.type != SDL_CONTROLLERBUTTONDOWN) {
    return false;
  }
  padLeaves_ = command && command->kind == PadCommand::Kind::Leave;
  pads_->releaseAll();
  return true;
}

// Sleeps until an event comes, waking besides to put the title back when that is due.
void SdlHost::waitEvent(SDL_Event& event) {
  for (;;) {
    restoreTitleWhenDue();
    if (!titleBackAt_) {
      if (SDL_WaitEvent(&event) == 1) return;
      SDL_Delay(10);  // the event queue failed: no spinning while it does
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*titleBackAt_ - Clock::now());
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<std::int64_t>(1, left.count()))) ==
        1) {
      return;
    }
  }
}

}  // namespace hoplark
