#pragma once
// The signals that end a program when nothing handles them, and a way to hold them off for the
// few calls that give a temporary file its final name: a signal then finds either the temporary
// name held (and removed) or the file in its place, never a name that nothing would remove.

#include <signal.h>

#include <array>

namespace hoplark {

inline constexpr std::array<int, 3> kEndingSignals{SIGTERM, SIGINT, SIGHUP};

// Delays the ending signals in this thread while it lives.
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
