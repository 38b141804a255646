#pragma once
// What the Machine's text files need of the world's files, given by the program that makes the
// Machine (MachineConfig::files). The model PC opens, names and replaces nothing itself, so that
// it carries none of an operating system's services and can live inside any program; the files
// of the system the program runs on are src/platform's systemFiles().

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace hoplark {

// A new file being written, that takes the place of the one at its target whole when it is
// committed: until then, what stood there stays as it was.
class PendingFile {
 public:
  // Durable waits until the new file and its name are on the disk, so that a power cut right
  // after leaves the new file or the old one whole. Eventual leaves that writing to the system:
  // for a file whose loss loses nothing, the blank table of records, made when there is none.
  enum class Durability { Durable, Eventual };

  virtual ~PendingFile() = default;

  // Where to write; null once it is committed or abandoned.
  virtual std::FILE* file() const = 0;
  // Puts the new file in the target's place; false with the reason in failure(), the target
  // then left as it was.
  virtual bool commit(Durability durability) = 0;
  // Drops the new file; the target stays as it was.
  virtual void abandon() = 0;
  virtual const std::string& failure() const = 0;
};

// Held while a game reads, changes and writes the files of its folder, so that no other game
// does the same in between; let go when it is destroyed.
class FolderLock {
 public:
  virtual ~FolderLock() = default;
};

// What came of asking for a folder's lock: the lock, or why not. Busy says that another holds
// it still (worth asking again); anything else will not come right by waiting.
struct LockAttempt {
  std::unique_ptr<FolderLock> lock;
  bool busy = false;
  std::string failure;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Whether anything of that name stands there (a file, a folder, a link to nothing).
  virtual bool exists(const std::filesystem::path& path) const = 0;
  // A regular file (or a link leading to one) opened for reading, which the caller closes; null
  // with the reason in `failure` for anything else. A FIFO, a device or a folder is refused
  // without being opened or waited on.
  virtual std::FILE* openInput(const std::filesystem::path& path, std::string& failure) const = 0;
  // A new file that is to replace the one at `path` whole; null with the reason in `failure`.
  // Only a missing file, or a regular one the player may write, is replaced.
  virtual std::unique_ptr<PendingFile> openOutput(const std::filesystem::path& path,
                                                  std::string& failure) const = 0;
  // The lock of a folder, shared by every program that asks for it there, waited for up to
  // `patience`. The folder, not a file in it, is locked: its files are replaced by new ones,
  // and a lock on a file would stay with the one replaced.
  virtual LockAttempt lockFolder(const std::filesystem::path& folder,
                                 std::chrono::milliseconds patience) const = 0;
};

}  // namespace hoplark
