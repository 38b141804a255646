#pragma once
// A hang-up (SIGHUP: the terminal or the session the game was started from has gone) ends a
// window run as SIGTERM and SIGINT do: SDL turns those into a request to quit, so the game ends
// cleanly, keeps its settings and leaves its files whole, where SIGHUP would kill it outright.

#ifndef _WIN32
#include <signal.h>
#endif

namespace hoplark {

// While it lives, SIGHUP is passed on as SIGTERM, when SDL handles SIGTERM and nothing else
// (nohup, say) has been set for SIGHUP.
class HangUpEndsTheRun {
 public:
  HangUpEndsTheRun();
  ~HangUpEndsTheRun();
  HangUpEndsTheRun(const HangUpEndsTheRun&) = delete;
  HangUpEndsTheRun& operator=(const HangUpEndsTheRun&) = delete;

 private:
  bool installed_ = false;
#ifndef _WIN32  // Windows has no SIGHUP (windows/hang_up.cpp)
  struct sigaction previous_ {};
#endif
};

}  // namespace hoplark
