#include "hosts/sdl/display_wait.h"

#include <poll.h>

#include <cerrno>
#include <ctime>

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
  if (x11EventsQueued(window_).value_or(false)) return true;
  if (longest <= 0s || !fd_) return false;
  pollfd display{*fd_, POLLIN, 0};
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(longest).count();
  const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  const int ready = ppoll(&display, 1, &wait, nullptr);
  if (ready < 0 && errno != EINTR) fd_.reset();
  return ready != 0;
}

void DisplayWait::quiet() {
  const auto now = Clock::now();
  if (now - lastPump_ < kPumpAnyway) lastLook_ = now;
}

bool DisplayWait::eventsQueued() const {
  return x11EventsQueued(window_).value_or(true);
}

}  // namespace hoplark
