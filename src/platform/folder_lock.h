#pragma once
// The lock two games in one folder share while either reads, changes and writes the files there
// (the table of records). It is the system's advisory lock on the folder itself: the folder is
// never replaced, while each of its files is, by a new one renamed over it; and locking the
// folder makes no file, so a folder the player may not write is locked all the same.
//
// This header is the same on every system; the code behind it is the system's (posix/).

#include <chrono>
#include <filesystem>

#include "machine/file_system.h"

namespace hoplark {

// Asks for the folder's lock again and again until it is had or `patience` has passed.
LockAttempt lockFolder(const std::filesystem::path& folder, std::chrono::milliseconds patience);

}  // namespace hoplark
