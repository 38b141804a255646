#pragma once
// Temporary files that have a name on disk while they are written. A program that chooses to
// (the game's own, by making a TemporaryCleanup) has the names held here removed should SIGTERM,
// SIGINT or SIGHUP that nothing else handles end it, so that a killed run leaves none of them
// behind. A handler the program already has for one of those signals (the window's, which ends
// the game cleanly) is called instead, and the file is then finished or removed as usual. A
// program that makes none, such as one that embeds the game, keeps its signals to itself.
//
// The signals are caught only while a TemporaryCleanup lives and a name is held. Names are held
// by the thread that creates files, the program's one game thread.

#include <string>

namespace hoplark {

// Holds a name until dropTemporaryName; false when too many are held already.
bool holdTemporaryName(const std::string& path);
void dropTemporaryName(const std::string& path);

// While one lives, the names held are removed before an ending signal ends the program. The
// program makes one, at its start, before any file is written.
class TemporaryCleanup {
 public:
  TemporaryCleanup();
  ~TemporaryCleanup();
  TemporaryCleanup(const TemporaryCleanup&) = delete;
  TemporaryCleanup& operator=(const TemporaryCleanup&) = delete;
};

}  // namespace hoplark
