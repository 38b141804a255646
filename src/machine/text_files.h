#pragma once
// Sequential text files with CR LF line ends, one open at a time, as the game uses them. They are
// opened, replaced and looked for through the FileSystem the program gave (file_system.h).

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "machine/file_system.h"

namespace hoplark {

// TooLong: the item ran past kLongestLine characters; it was read to its end and dropped.
enum class ReadStatus { Ok, EndOfFile, NotANumber, TooLong };

class TextFiles {
 public:
  // The files of `folder` in `files`. Without a FileSystem none can be found, read or written:
  // each attempt fails, saying that the program gave the Machine no files.
  explicit TextFiles(std::filesystem::path folder = ".", const FileSystem* files = nullptr);
  ~TextFiles();
  TextFiles(const TextFiles&) = delete;
  TextFiles& operator=(const TextFiles&) = delete;

  // Whether anything of that name stands in the folder (a file, a folder, a broken link).
  bool exists(std::string_view name) const;
  // The folder's lock (FileSystem::lockFolder), for reading and writing a file as one step.
  LockAttempt lockFolder(std::chrono::milliseconds patience) const;
  // Opens a file for reading; false when it is missing, cannot be read or is no regular file
  // (the reason in error()). A FIFO or a device is never opened, so this never waits.
  bool openInput(std::string_view name);
  // Opens a file for writing. The contents go to a new file that closeFile puts in the old one's
  // place, so the old file stays whole until the new one is. Only a regular file that may be
  // written is replaced (see FileSystem::openOutput). An Eventual file is not waited for on the
  // disk when it is closed.
  using Durability = PendingFile::Durability;
  bool openOutput(std::string_view name, Durability durability = Durability::Durable);
  // Writes a text and a line end; writes a number as its number text, one space and a line end.
  void writeLine(std::string_view text);
  void writeNumber(float value);
  // Reads the next item: leading blanks skipped; a text runs to a closing double quote if it opens
  // with one, else to the first comma or the line end, trailing blanks dropped; a number ends at a
  // comma, blank or line end. The separator after the item is consumed. An item longer than
  // kLongestLine is TooLong (a number NotANumber): memory stays bounded whatever the file holds.
  ReadStatus readItem(std::string& text);
  ReadStatus readItem(float& number);
  // Closes the open file (nothing happens when none is open). False when writing it failed.
  bool closeFile();
  // Closes without keeping a half-written output file.
  void abandon();

  const std::string& error() const { return error_; }

 private:
  std::filesystem::path folder_;
  const FileSystem& files_;
  std::FILE* file_ = nullptr;
  bool writing_ = false;
  bool writeFailed_ = false;
  Durability durability_ = Durability::Durable;
  std::filesystem::path target_;
  std::unique_ptr<PendingFile> output_;  // the file being written
  std::string error_;
};

}  // namespace hoplark
