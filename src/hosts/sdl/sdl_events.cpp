// The window's events, read from SDL and handed on: the keys, their text and the gamepads to the
// front end, the window's own changes to the picture.

#include <SDL.h>

#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_video.h"
#include "machine/machine_port.h"

namespace hoplark {

// Drains SDL's queue and passes each event down a chain in which the first taker ends it: changes
// to the picture, then the gamepads, then the keyboard and the remaining window events. A true
// result means that a key went into the machine; sync then skips its pacing step and sleepUntil
// returns early. A standstill, the lock and shift state and a gamepad's due repeat are seen to
// after the queue, so they go by the state that the waiting events left.
bool SdlHost::pumpEvents(MachinePort& machine) {
  bool key = false;
  SDL_Event event;
  video_->settle();
  // One read of the display connection for all the events waiting.
  SDL_PumpEvents();
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    // The handler stands left of the || so that it still runs when an earlier event already gave a
    // key.
    key = handleEvent(machine, event) || key;
  }
  if (input_.standingStill()) standStill(machine);
  input_.takeState(machine, shiftStateFor(SDL_GetModState()));
  if (const std::optional<PadCommand> repeat = pads_->repeat(padClock())) {
    key = input_.pad(machine, *repeat) || key;
  }
  eventsRead_ = true;
  return key;
}

bool SdlHost::redrawEvent(const SDL_Event& event) {
  // A device reset loses the textures themselves, a targets reset only what was drawn into them.
  if (event.type == SDL_RENDER_DEVICE_RESET) {
    video_->resetDevice();
    return true;
  }
  if (event.type == SDL_RENDER_TARGETS_RESET) {
    video_->redraw();
    return true;
  }
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      video_->followDisplay();
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      video_->noteSize();
      [[fallthrough]];
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
      video_->redraw();
      return true;
    default:
      return false;
  }
}

// While the game stands still, a gamepad's button makes it go on.
bool SdlHost::handlePad(MachinePort& machine, const SDL_Event& event,
                        const std::optional<PadCommand>& command) {
  if (!input_.standingStill()) return command && input_.pad(machine, *command);
  if (input_.standstill() == PlayerInput::Standstill::Options) {
    if (command) input_.padOnOptions(machine, *command);
    return false;
  }
  // A button that padButton leaves out counts too: it brings no command, yet it ends the
  // standstill.
  if (event.type == SDL_CONTROLLERBUTTONDOWN) {
    input_.padGoesOn(command);
    pads_->releaseAll();
  }
  return false;
}

bool SdlHost::handleEvent(MachinePort& machine, const SDL_Event& event) {
  if (redrawEvent(event)) return false;
  if (std::optional<PadCommand> command; pads_->handles(event, padClock(), command)) {
    return handlePad(machine, event, command);
  }
  switch (event.type) {
    case SDL_QUIT:
      input_.closed(machine);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) input_.closed(machine);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.focusLost();
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input_.focusGained();
      return false;
    case SDL_KEYDOWN:
      noteKeyCame(machine);
      return input_.keyDown(machine, hostKeyFor(event.key));
    case SDL_KEYUP:
      // A key let go returns false, so it does not end sleepUntil's sleep early.
      input_.keyUp(machine, event.key.keysym.scancode, shiftStateFor(event.key.keysym.mod));
      return false;
    case SDL_TEXTINPUT:
      return input_.text(machine, textToCp437(event.text.text));
    default:
      return false;
  }
}

}  // namespace hoplark
