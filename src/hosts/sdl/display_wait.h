#pragma once
// Waiting on the window's display: on an X server the host sleeps on the display connection
// itself, one call, and reads the window's events only when some came, so that a key still
// reaches the game within a millisecond while an idle game costs the processor nothing. Off X
// (or once the connection fails) every question answers as if events were waiting.

#include <SDL.h>

#include <chrono>
#include <optional>

namespace hoplark {

class DisplayWait {
 public:
  using Clock = std::chrono::steady_clock;

  explicit DisplayWait(SDL_Window* window);

  bool onDisplay() const { return fd_.has_value(); }
  // At a hand-over: whether to read the window's events now. They are looked for at most once a
  // real millisecond, and on X read only when some wait, or now and then anyway for what SDL
  // makes of its own (a quit on a signal). Gamepads' events never come through the display.
  bool timeToPump(Clock::time_point now, bool padsPlugged);
  // The events were read.
  void pumped() { lastPump_ = Clock::now(); }
  // Waits at most `longest` for the connection to have something to read; whether it has. Events
  // the X library already read (while a picture was put out) wait in its queue, which the
  // connection does not show: they end the wait at once.
  bool wait(Clock::duration longest);
  // A wait that ended with nothing to read counts as a look: the next hand-over need not look
  // again so soon, unless the pump that SDL's own devices need is due.
  void quiet();
  // The next hand-over looks at once (a wait saw something come).
  void lookSoon() { lastLook_ = {}; }
  // Whether events wait in the X library's queue (true off X).
  bool eventsQueued() const;

 private:
  SDL_Window* window_;
  std::optional<int> fd_;  // the X server's connection
  Clock::time_point lastPump_, lastLook_;
};

}  // namespace hoplark
