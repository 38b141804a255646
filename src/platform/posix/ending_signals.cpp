/*
 * Blocks the ending signals for the calling thread; putting back the saved mask, not unblocking
 * them, lets instances nest.
 */
#include "platform/posix/ending_signals.h"

#include <pthread.h>

namespace hoplark {

SignalsDelayed::SignalsDelayed() {
  sigset_t delayed;
  sigemptyset(&delayed);
  for (int signal : kEndingSignals) sigaddset(&delayed, signal);
  ::pthread_sigmask(SIG_BLOCK, &delayed, &old_);
}

SignalsDelayed::~SignalsDelayed() {
  ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

}  // namespace hoplark
