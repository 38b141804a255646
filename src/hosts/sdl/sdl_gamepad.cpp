/*
 * Keeps one entry for each open controller, keyed by SDL's instance id, and turns controller
 * events into commands through that entry's own rules. start has to run first, as SDL sends these
 * events only once its subsystem is up; added devices then fill the map and removed ones leave it.
 * Presses and stick moves are answered as they come, held ones by time: nextRepeat bounds the
 * host's sleep and repeat fetches the command once it is due.
 */
#include "hosts/sdl/sdl_gamepad.h"

namespace hoplark {

namespace {

std::optional<PadButton> padButton(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_X:
      return PadButton::West;
    case SDL_CONTROLLER_BUTTON_B:
      return PadButton::East;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    default:
      return std::nullopt;
  }
}

}  // namespace

// A machine without gamepad support plays on with the keyboard: nothing is said.
void SdlGamepads::start() {
  if (started_) return;
  // Set before the attempt, so a failed one is not tried again; running_ remembers whether there
  // is a subsystem to quit.
  started_ = true;
  running_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
  if (running_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The added event carries a device index, while the later events carry the instance id, so the id
// is looked up here for the key.
void SdlGamepads::plugged(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (pads_.contains(id)) {
    SDL_GameControllerClose(controller);  // opened once already: SDL counts the openings
    return;
  }
  pads_[id].controller = controller;
}

bool SdlGamepads::handles(const SDL_Event& event, std::int64_t nowMs,
                          std::optional<PadCommand>& command) {
  command.reset();
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      plugged(event.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (const auto pad = pads_.find(event.cdevice.which); pad != pads_.end()) {
        SDL_GameControllerClose(pad->second.controller);
        pads_.erase(pad);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const auto pad = pads_.find(event.cbutton.which); pad != pads_.end()) {
        if (const std::optional<PadButton> button = padButton(event.cbutton.button)) {
          command =
              pad->second.rules.button(*button, event.type == SDL_CONTROLLERBUTTONDOWN, nowMs);
        }
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (const auto pad = pads_.find(event.caxis.which); pad != pads_.end()) {
        SDL_GameController* c = pad->second.controller;
        // The event tells of one axis but the rules take both, so both are read from the
        // controller.
        command =
            pad->second.rules.stick(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX),
                                    SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY), nowMs);
      }
      return true;
    default:
      return false;
  }
}

std::optional<PadCommand> SdlGamepads::repeat(std::int64_t nowMs) {
  // One command a call at most: a second pad's due repeat is left for a later call.
  for (auto& [id, pad] : pads_) {
    if (auto command = pad.rules.repeat(nowMs)) return command;
  }
  return std::nullopt;
}

std::optional<std::int64_t> SdlGamepads::nextRepeat() const {
  std::optional<std::int64_t> next;
  for (const auto& [id, pad] : pads_) {
    // The earliest wins: pads due at 500 and 420 give 420, and no value means no repeat is
    // pending.
    if (const auto due = pad.rules.nextRepeat(); due && (!next || *due < *next)) next = due;
  }
  return next;
}

void SdlGamepads::releaseAll() {
  for (auto& [id, pad] : pads_) pad.rules.release();
}

}  // namespace hoplark
