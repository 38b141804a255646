#include "platform/user_folders.h"

#include <windows.h>  // first: the other system headers build on it

#include <shlobj.h>

#include "platform/windows/wide_text.h"

namespace hoplark {

std::optional<std::filesystem::path> systemDataFolder() {
  wchar_t* folder = nullptr;
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &folder);
  std::optional<std::filesystem::path> found;
  if (SUCCEEDED(result) && folder) found = std::filesystem::path(folder);
  CoTaskMemFree(folder);
  return found;
}

// A folder made in the player's profile inherits its access list, which gives it to the player
// (and the system's administrators) alone.
int makePrivateFolder(const std::filesystem::path& path) {
  if (CreateDirectoryW(path.c_str(), nullptr)) return 0;
  const DWORD error = GetLastError();
  // A drive's root ("C:\") cannot be made and stands already.
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return 0;
  }
  return errnoOf(error);
}

// Reparse points (symbolic links, junctions) count as links. Who owns the folder is its access
// list's matter, which the folder made in the player's profile has from there.
FolderFacts folderFacts(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return {errnoOf(GetLastError()), false, false, false, 0};
  }
  return {0, (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
          (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0, false, attributes};
}

}  // namespace hoplark
