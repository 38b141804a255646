#pragma once
// A file another program holds open without sharing it (an editor, a viewer, a virus scanner
// looking at a new file): Windows refuses to open, replace or remove it meanwhile. Such a hold
// is often short, so an open or a replacement is tried again for a while before the failure is
// said, in words a player understands.

#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

namespace hoplark {

inline constexpr std::chrono::milliseconds kHeldPatience{2000};
inline constexpr std::chrono::milliseconds kHeldRetry{50};
inline constexpr const char* kHeldMessage = "another program holds the file open";

inline bool heldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Calls `attempt` (which returns 0 or the system's error) until it succeeds, fails otherwise, or
// the file has been held for kHeldPatience; its last error, or 0.
template <class Attempt>
DWORD whileHeld(Attempt attempt) {
  const auto deadline = std::chrono::steady_clock::now() + kHeldPatience;
  for (;;) {
    const DWORD error = attempt();
    if (!heldByAnother(error) || std::chrono::steady_clock::now() >= deadline) return error;
    std::this_thread::sleep_for(kHeldRetry);
  }
}

}  // namespace hoplark
