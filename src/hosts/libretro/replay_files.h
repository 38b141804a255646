#pragma once
// The files of a game whose saved state is being replayed: read as the system's are, but what the
// replay writes (a table of records it had written once already) goes nowhere, as if it had been
// written, so that loading a state neither writes a record twice nor plays a different game.

#include <memory>

#include "machine/file_system.h"

namespace hoplark {

class ReplayFiles final : public FileSystem {
 public:
  explicit ReplayFiles(const FileSystem& world) : world_(world) {}

  // Set by the session, between the game's turns, for the length of a replay.
  void setReplaying(bool replaying) { replaying_ = replaying; }

  bool exists(const std::filesystem::path& path) const override { return world_.exists(path); }
  std::FILE* openInput(const std::filesystem::path& path, std::string& failure) const override {
    return world_.openInput(path, failure);
  }
  std::unique_ptr<PendingFile> openOutput(const std::filesystem::path& path,
                                          std::string& failure) const override;
  LockAttempt lockFolder(const std::filesystem::path& folder,
                         std::chrono::milliseconds patience) const override {
    return world_.lockFolder(folder, patience);
  }

 private:
  const FileSystem& world_;
  bool replaying_ = false;
};

}  // namespace hoplark
