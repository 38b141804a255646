#pragma once
// Opening a file the program reads its own data from (the score table, the settings): only a
// regular file is opened, or a link leading to one. A FIFO, a device or a folder is refused
// without being opened or waited on, so that no such thing can hang or feed the program.

#include <filesystem>
#include <string>

namespace hoplark {

struct OpenedFile {
  int fd = -1;          // open for reading, or -1
  int error = 0;        // the errno of the failure; 0 for a file that is not regular
  std::string failure;  // why it was not opened: the errno's text or "not a regular file"
};

OpenedFile openRegularFile(const std::filesystem::path& path);

}  // namespace hoplark
