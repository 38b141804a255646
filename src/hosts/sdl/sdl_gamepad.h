#pragma once
// The gamepads through SDL's game controller API: each one plugged in (also while the game runs)
// is opened, each one pulled out closed, and their buttons and left stick go to the gamepad's
// rules (app/gamepad.h), which say what the window does.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <optional>

#include "app/gamepad.h"

namespace hoplark {

// The real time the gamepads' repeats keep, in milliseconds.
inline std::int64_t padClock() {
  return static_cast<std::int64_t>(SDL_GetTicks64());
}

class SdlGamepads {
 public:
  SdlGamepads() = default;
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Starts looking for gamepads, once: the pads plugged in already then arrive as events. The
  // window starts it after its first picture, which the search of the devices would hold back.
  void start();
  bool started() const { return started_; }
  // Whether the event is a gamepad's; if so, what it does (nothing for most).
  bool handles(const SDL_Event& event, std::int64_t nowMs, std::optional<PadCommand>& command);
  // A held direction's or jump's repeat, when due.
  std::optional<PadCommand> repeat(std::int64_t nowMs);
  std::optional<std::int64_t> nextRepeat() const;
  // Whether a gamepad is plugged in: its events come through SDL's own devices, not the display.
  bool anyPlugged() const { return !pads_.empty(); }
  // Everything held is let go (a press that ended a pause goes no further, nor its repeats).
  void releaseAll();

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    Gamepad rules;
  };
  void plugged(int deviceIndex);

  bool started_ = false;
  bool running_ = false;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace hoplark
