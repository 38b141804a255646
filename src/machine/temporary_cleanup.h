#pragma once
// Temporary files that have a name on disk while they are written. Should the program be ended
// by SIGTERM, SIGINT or SIGHUP that nothing else handles, the names held here are removed first,
// so that a killed run leaves none of them behind. A handler the program already has for one of
// those signals (the window's, which ends the game cleanly) is called instead, and the file is
// then finished or removed as usual.
//
// The signals are caught only while a name is held. Names are held by the thread that creates
// files, the program's one game thread.

#include <signal.h>

#include <string>

namespace hoplark {

// Holds a name until dropTemporaryName; false when too many are held already.
bool holdTemporaryName(const std::string& path);
void dropTemporaryName(const std::string& path);

// Delays SIGTERM, SIGINT and SIGHUP in this thread while it lives, for the few calls that give
// a temporary file its final name.
class SignalsDelayed {
 public:
  SignalsDelayed();
  ~SignalsDelayed();
  SignalsDelayed(const SignalsDelayed&) = delete;
  SignalsDelayed& operator=(const SignalsDelayed&) = delete;

 private:
  sigset_t old_;  // the thread's previous signal mask
};

}  // namespace hoplark
