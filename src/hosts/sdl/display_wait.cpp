/*
 * Decides when the window's events are read and how long the host sleeps for them. The methods
 * share the times of the last look and the last pump. Without a connection, timeToPump is held
 * back by the interval alone.
 */
#include "hosts/sdl/display_wait.h"

#include "hosts/sdl/x11_window.h"

namespace hoplark {

namespace {

using namespace std::chrono_literals;

constexpr auto kPumpInterval = 1ms;
constexpr auto kPumpAnyway = 50ms;

}  // namespace

DisplayWait::DisplayWait(SDL_Window* window) : window_(window), fd_(x11ConnectionFd(window)) {}

bool DisplayWait::timeToPump(Clock::time_point now, bool padsPlugged) {
  if (now - lastLook_ < kPumpInterval) return false;
  lastLook_ = now;
  const bool mayWait = !fd_ || padsPlugged || now - lastPump_ >= kPumpAnyway ||
                       x11EventsWaiting(window_).value_or(true);
  if (mayWait) lastPump_ = now;
  return mayWait;
}

bool DisplayWait::wait(Clock::duration longest) {
  // Asked before sleeping, since the connection would not show these events.
  if (x11EventsQueued(window_).value_or(false)) return true;
  if (longest <= 0s || !fd_) return false;
  const std::optional<bool> ready = x11WaitOnConnection(*fd_, longest);
  // A failed wait drops the connection for good and answers true.
  if (!ready) fd_.reset();
  return ready.value_or(true);
}

void DisplayWait::quiet() {
  const auto now = Clock::now();
  if (now - lastPump_ < kPumpAnyway) lastLook_ = now;
}

bool DisplayWait::eventsQueued() const {
  return x11EventsQueued(window_).value_or(true);
}

}  // namespace hoplark
