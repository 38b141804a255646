#include "platform/regular_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <system_error>

#include "platform/windows/held_files.h"
#include "platform/windows/wide_text.h"

namespace hoplark {

namespace {

// Why the open handle is no regular file: a folder keeps its usual message, anything else that
// is not a file on a disk (a device: NUL, CON, COM1; a pipe) gets this one. Empty for a file.
std::string notRegular(HANDLE handle, int& error) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info)) {
    return "not a regular file";
  }
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  error = EISDIR;
  return std::generic_category().message(EISDIR);
}

}  // namespace

OpenedFile openRegularFile(const std::filesystem::path& path) {
  // A link is followed to what it leads to; a folder opens only for a look at what it is. Others
  // may go on reading, writing and replacing the file meanwhile, as on POSIX systems.
  // A file another program holds is waited for a while (held_files.h).
  HANDLE handle = INVALID_HANDLE_VALUE;
  const DWORD error = whileHeld([&] {
    handle = CreateFileW(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return handle == INVALID_HANDLE_VALUE ? GetLastError() : DWORD{0};
  });
  if (handle == INVALID_HANDLE_VALUE) {
    return {nullptr, errnoOf(error), heldByAnother(error) ? kHeldMessage : systemMessage(error)};
  }
  int notRegularError = 0;
  if (std::string why = notRegular(handle, notRegularError); !why.empty()) {
    CloseHandle(handle);
    return {nullptr, notRegularError, std::move(why)};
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
