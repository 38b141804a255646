#pragma once
// The files of the player's data folder, held to the folder identified when it was made ready
// (FolderIdentity): each new file there is opened, and later put in its place, only once the
// folder has been found to be the same one again. Reading and locking are the files' own.

#include <filesystem>
#include <memory>
#include <string>

#include "machine/file_system.h"
#include "platform/folder_identity.h"

namespace hoplark {

class PinnedFolderFiles final : public FileSystem {
 public:
  // `files` outlives this.
  PinnedFolderFiles(const FileSystem& files, std::filesystem::path folder, FolderIdentity identity);

  bool exists(const std::filesystem::path& path) const override;
  std::FILE* openInput(const std::filesystem::path& path, std::string& failure) const override;
  std::unique_ptr<PendingFile> openOutput(const std::filesystem::path& path,
                                          std::string& failure) const override;
  LockAttempt lockFolder(const std::filesystem::path& folder,
                         std::chrono::milliseconds patience) const override;

  // Empty while the folder is the one identified; else why nothing is written there.
  std::string refusal() const;

 private:
  const FileSystem& files_;
  std::filesystem::path folder_;
  FolderIdentity identity_;
};

}  // namespace hoplark
