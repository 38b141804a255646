#include "platform/regular_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "platform/windows/wide_text.h"

namespace hoplark {

namespace {

// Whether the open handle is a file on a disk, not a folder, a device (NUL, CON, COM1) or a pipe.
bool isRegular(HANDLE handle) {
  if (GetFileType(handle) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  return GetFileInformationByHandle(handle, &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

OpenedFile openRegularFile(const std::filesystem::path& path) {
  // A link is followed to what it leads to; a folder opens only for a look at what it is. Others
  // may go on reading, writing and replacing the file meanwhile, as on POSIX systems.
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {nullptr, errnoOf(error), systemMessage(error)};
  }
  if (!isRegular(handle)) {
    CloseHandle(handle);
    return {nullptr, 0, "not a regular file"};
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    return {nullptr, EMFILE, "too many open files"};
  }
  std::FILE* file = _fdopen(fd, "rb");
  if (!file) _close(fd);
  return {file, file ? 0 : EMFILE, file ? std::string() : "too many open files"};
}

}  // namespace hoplark
