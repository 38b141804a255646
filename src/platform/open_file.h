#pragma once
// A file opened by the C library's modes, its name passed to the system whole: on Windows through
// the wide call, so that a name in any script is found. "x" after "w" creates the file only where
// nothing stands yet, on every system.
//
// This header is the same on every system; the code behind it is the system's (posix/, windows/).

#include <cstdio>
#include <filesystem>

namespace hoplark {

// Null with errno set when it cannot be opened.
std::FILE* openFile(const std::filesystem::path& path, const char* mode);

}  // namespace hoplark
