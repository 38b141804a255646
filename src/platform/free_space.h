#pragma once
// The room left on the disk that holds an open file, for an output that may grow without end
// (the sound of a game) to stop short of taking the room the game's own files need.
//
// This header is the same on every system; the code behind it is the system's (posix/).

#include <cstdint>
#include <cstdio>
#include <optional>

namespace hoplark {

// The bytes an unprivileged user may still write there; nothing when the system cannot say.
std::optional<std::uint64_t> freeSpace(std::FILE* file);

}  // namespace hoplark
