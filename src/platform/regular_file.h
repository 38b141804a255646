#pragma once
// Opening a file the program reads its own data from (the score table, the settings): only a
// regular file is opened, or a link leading to one. A FIFO, a device or a folder is refused
// without being opened or waited on, so that no such thing can hang or feed the program.
//
// This header is the same on every system; the code behind it is the system's (posix/).

#include <cstdio>
#include <filesystem>
#include <string>

namespace hoplark {

struct OpenedFile {
  std::FILE* file = nullptr;  // open for reading, which the caller closes; or null
  int error = 0;              // the errno of the failure; 0 for a file that is not regular
  std::string failure;        // why it was not opened: the errno's text or "not a regular file"
};

OpenedFile openRegularFile(const std::filesystem::path& path);

}  // namespace hoplark
