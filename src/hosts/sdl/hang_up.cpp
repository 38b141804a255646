/*
 * Installs a SIGHUP handler that raises SIGTERM, and puts the former action back on destruction.
 * SIGTERM must have its handler before the constructor runs, or nothing is installed.
 */
#include "hosts/sdl/hang_up.h"

namespace hoplark {

namespace {

extern "C" void onHangUp(int) {
  ::raise(SIGTERM);
}

bool isHandler(const struct sigaction& action) {
  // The flag tells which of the two handler fields holds the address.
  if (action.sa_flags & SA_SIGINFO) return action.sa_sigaction != nullptr;
  return action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN;
}

}  // namespace

HangUpEndsTheRun::HangUpEndsTheRun() {
  struct sigaction terminate {};
  if (::sigaction(SIGTERM, nullptr, &terminate) != 0 || !isHandler(terminate)) return;
  struct sigaction hangUp {};
  if (::sigaction(SIGHUP, nullptr, &hangUp) != 0 || hangUp.sa_handler != SIG_DFL ||
      (hangUp.sa_flags & SA_SIGINFO)) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = onHangUp;
  sigemptyset(&action.sa_mask);
  // Lets system calls that can be restarted carry on after the signal.
  action.sa_flags = SA_RESTART;
  installed_ = ::sigaction(SIGHUP, &action, &previous_) == 0;
}

HangUpEndsTheRun::~HangUpEndsTheRun() {
  if (installed_) ::sigaction(SIGHUP, &previous_, nullptr);
}

}  // namespace hoplark
