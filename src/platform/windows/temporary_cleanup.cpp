#include "platform/temporary_cleanup.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <mutex>

#include "platform/windows/wide_text.h"

namespace hoplark {

namespace {

constexpr std::size_t kMostNames = 8;
constexpr std::size_t kLongestName = 32768;

// What the console's handler thread can reach is process-wide by nature: these are the only such
// records, and only the handler below and the functions that fill them touch them.
struct HeldName {
  std::atomic<bool> used{false};
  wchar_t path[kLongestName];
};
HeldName heldNames[kMostNames];
std::atomic<int> cleanupsAlive{0};

using SignalHandler = void (*)(int);

// The C library's handler for SIGINT, which the window's library sets to end the game cleanly;
// nothing when none is set.
SignalHandler sigintHandler() {
  const SignalHandler handler = std::signal(SIGINT, SIG_DFL);
  std::signal(SIGINT, handler);
  return handler == SIG_DFL || handler == SIG_IGN || handler == SIG_ERR ? nullptr : handler;
}

// Ctrl+C, Ctrl+Break and the console's closing or the session's end, on a thread of their own.
// A Ctrl+C that the window handles (it reaches the C library's SIGINT handler first) ends the game
// cleanly; closing the console is made into the same SIGINT, and the game given the few seconds
// the system waits to end as it does. Otherwise the names held go, and the program ends as it
// would have.
BOOL WINAPI onConsoleEvent(DWORD event) {
  if (cleanupsAlive.load() == 0) return FALSE;
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    if (const SignalHandler handler = sigintHandler()) {
      handler(SIGINT);
      Sleep(INFINITE);  // the program ends from its own thread, its files whole
    }
  }
  for (HeldName& held : heldNames) {
    if (held.used.load()) DeleteFileW(held.path);
  }
  return FALSE;
}

}  // namespace

bool holdTemporaryName(const std::string& path) {
  const std::wstring wide = wideText(path);
  if (wide.size() >= kLongestName) return false;
  for (HeldName& held : heldNames) {
    if (held.used.load()) continue;
    wide.copy(held.path, wide.size());
    held.path[wide.size()] = L'\0';
    held.used.store(true);
    return true;
  }
  return false;
}

void dropTemporaryName(const std::string& path) {
  const std::wstring wide = wideText(path);
  for (HeldName& held : heldNames) {
    if (!held.used.load() || wide != held.path) continue;
    held.used.store(false);
    return;
  }
}

TemporaryCleanup::TemporaryCleanup() {
  if (cleanupsAlive.fetch_add(1) == 0) SetConsoleCtrlHandler(onConsoleEvent, TRUE);
}

TemporaryCleanup::~TemporaryCleanup() {
  if (cleanupsAlive.fetch_sub(1) == 1) SetConsoleCtrlHandler(onConsoleEvent, FALSE);
}

}  // namespace hoplark
