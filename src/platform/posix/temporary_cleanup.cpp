#include "platform/temporary_cleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/posix/ending_signals.h"

namespace hoplark {

namespace {

constexpr std::size_t kMostNames = 8;

// What a signal handler can reach is process-wide by nature: these are the only such records,
// and only the handler below and the functions that fill them touch them.
struct HeldName {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
HeldName heldNames[kMostNames];
struct sigaction previous[kEndingSignals.size()];
std::size_t namesHeld = 0;
int cleanupsAlive = 0;       // the TemporaryCleanups that live: the program chose the cleanup
bool signalsCaught = false;  // onEndingSignal stands for the ending signals

std::size_t signalIndex(int signal) {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (kEndingSignals[i] == signal) return i;
  }
  return 0;
}

extern "C" void onEndingSignal(int signal, siginfo_t* info, void* context) {
  const struct sigaction& before = previous[signalIndex(signal)];
  if (before.sa_flags & SA_SIGINFO) {
    before.sa_sigaction(signal, info, context);
    return;
  }
  if (before.sa_handler == SIG_IGN) return;
  if (before.sa_handler != SIG_DFL) {
    before.sa_handler(signal);
    return;
  }
  // The signal ends the program: the names go first, then it ends as it would have.
  for (HeldName& held : heldNames) {
    if (held.used.load()) ::unlink(held.path);
  }
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void catchSignals() {
  struct sigaction action {};
  action.sa_sigaction = onEndingSignal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], &action, &previous[i]);
  }
}

void releaseSignals() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    ::sigaction(kEndingSignals[i], &previous[i], nullptr);
  }
}

// Catches the ending signals exactly while the program chose the cleanup and a name is held, so
// that the handlers the program has the rest of the time are its own.
void settleSignals() {
  const bool wanted = cleanupsAlive > 0 && namesHeld > 0;
  if (wanted == signalsCaught) return;
  if (wanted) {
    catchSignals();
  } else {
    releaseSignals();
  }
  signalsCaught = wanted;
}

}  // namespace

bool holdTemporaryName(const std::string& path) {
  if (path.size() >= PATH_MAX) return false;
  for (HeldName& held : heldNames) {
    if (held.used.load()) continue;
    std::memcpy(held.path, path.c_str(), path.size() + 1);
    held.used.store(true);
    ++namesHeld;
    settleSignals();
    return true;
  }
  return false;
}

void dropTemporaryName(const std::string& path) {
  for (HeldName& held : heldNames) {
    if (!held.used.load() || path != held.path) continue;
    held.used.store(false);
    --namesHeld;
    settleSignals();
    return;
  }
}

TemporaryCleanup::TemporaryCleanup() {
  ++cleanupsAlive;
  settleSignals();
}

TemporaryCleanup::~TemporaryCleanup() {
  --cleanupsAlive;
  settleSignals();
}

}  // namespace hoplark
