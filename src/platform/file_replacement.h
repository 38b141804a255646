#pragma once
// A file written beside the one it replaces and renamed over it once it is wholly on disk, so
// that the old file stays whole until the new one is, and a failure leaves it as it was.
//
// The new file has no name while it is written where the file system allows it (O_TMPFILE): a
// killed run leaves nothing behind. Elsewhere it is created under a fresh random name that no
// file or link may already hold, ".NAME.hoplark-XXXXXXXXXXXX", readable by its owner only, and
// that name is removed if SIGTERM, SIGINT or SIGHUP ends a run whose program chose that cleanup
// (temporary_cleanup.h). Either way it gets its final permissions, those of the old file, just
// before it takes the old file's place.
//
// Only a regular file is replaced. A link is followed to the regular file it leads to, which is
// replaced and stays linked; a link to nothing, a folder, a device or a FIFO is refused.
//
// This header is the same on every system; the code behind it is the system's (posix/).

#include <cstdio>
#include <filesystem>
#include <string>

#include "machine/file_system.h"

namespace hoplark {

// The file a replacement of `path` writes: the path itself, or the regular file a link leads
// to. `failure` says why it cannot be replaced, also when its folder is missing or its name too
// long to take the temporary name beside it; `exists` whether a file stands there now.
struct ReplaceTarget {
  std::filesystem::path path;
  std::string failure;
  bool exists = false;
  std::filesystem::perms mode = std::filesystem::perms::none;  // those of the file there
};
ReplaceTarget replaceTarget(const std::filesystem::path& path);

// Why this user may not write the file that stands at `path` (it was made read-only, or its
// disk is); empty when they may.
std::string writeRefusal(const std::filesystem::path& path);

// Why a file of the game's own at `path` must not be written over: it, or the link at its name,
// belongs to another user while others than its owner may write the folder, where anyone may
// have put it there for the game to overwrite. Empty when it may be.
std::string sharedFolderRefusal(const std::filesystem::path& path);

class FileReplacement final : public PendingFile {
 public:
  // Unnamed falls back to Named where the file system has no unnamed files; tests ask for Named.
  enum class Temporary { Unnamed, Named };

  explicit FileReplacement(Temporary kind = Temporary::Unnamed) : kind_(kind) {}
  ~FileReplacement() override { abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Opens the new file beside `target`; false with the reason in failure().
  bool open(const std::filesystem::path& target);
  // Where to write; null when nothing is open.
  std::FILE* file() const override { return file_; }
  // Puts the new file in the target's place, on the disk first when Durable; false with the
  // reason in failure() (the new file is then removed and the old one left as it was).
  bool commit(Durability durability = Durability::Durable) override;
  // Closes and removes the new file; the target stays as it was.
  void abandon() override;

  const std::string& failure() const override { return failure_; }
  // The name the new file has on disk while it is written; empty when it has none.
  const std::filesystem::path& temporaryName() const { return temp_; }

 private:
  bool fail(int error);
  bool nameAndPlace(std::FILE* file);
  bool targetStillReplaceable();
  void forgetTemporary();

  Temporary kind_;
  std::FILE* file_ = nullptr;
  std::filesystem::path target_, temp_;
  std::filesystem::perms mode_ = std::filesystem::perms::none;
  std::string failure_;
};

}  // namespace hoplark
