/*
 * Identifies a file by its volume's serial number and its index there, so two paths to one file
 * compare equal; nothing when it cannot be opened or queried.
 */
#include "platform/file_identity.h"

#include <windows.h>

namespace hoplark {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
  // Backup semantics let a folder be opened too.
  HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

}  // namespace hoplark
