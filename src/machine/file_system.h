#pragma once
// What the Machine's text files need of the world's files, given by the program that makes the
// Machine (MachineConfig::files). The model PC opens, names and replaces nothing itself, so that
// it carries none of an operating system's services and can live inside any program; the files
// of the system the program runs on are src/platform's systemFiles().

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
};

}  // namespace hoplark
