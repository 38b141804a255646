#include "platform/file_replacement.h"

#include <windows.h>  // first: the other system headers build on it

#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/temporary_cleanup.h"
#include "platform/windows/held_files.h"
#include "platform/windows/wide_text.h"

namespace hoplark {

namespace {

namespace fs = std::filesystem;

constexpr int kMostNameTries = 100;

// A temporary name is ".NAME.hoplark-" and twice as many hex digits as it has random bytes.
constexpr std::wstring_view kTemporaryMark = L".hoplark-";
constexpr std::size_t kRandomBytes = 6;
constexpr std::size_t kTemporaryNameExtra = 1 + kTemporaryMark.size() + 2 * kRandomBytes;
// The longest name a Windows file system takes, in UTF-16 units, and the longest path the wide
// calls take (the manifest declares the program aware of long paths).
constexpr std::size_t kLongestName = 255;
constexpr std::size_t kLongestPath = 32767;

std::string reason(int error) {
  return std::generic_category().message(error);
}

fs::path folderOf(const fs::path& path) {
  return path.parent_path().empty() ? fs::path(".") : path.parent_path();
}

// What stands at a path, the path's last link not followed; INVALID_FILE_ATTRIBUTES and the
// error when nothing does.
DWORD attributesOf(const fs::path& path, DWORD& error) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  error = attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : 0;
  return attributes;
}

bool missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The file a path leads to, links (symbolic links, junctions) followed, as the system names it,
// and whether it is a file on a disk; empty when it leads to nothing, with the error.
fs::path linkedFile(const fs::path& path, DWORD& error, bool& regular) {
  HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  regular = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
            !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  std::wstring name(kLongestPath + 1, L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()), 0);
  error = length == 0 ? GetLastError() : 0;
  CloseHandle(handle);
  if (length == 0 || length >= name.size()) return {};
  name.resize(length);
  // "\\?\C:\..." names a plain drive's file; the prefix is kept only where it is needed (a
  // network share's "\\?\UNC\").
  if (name.starts_with(L"\\\\?\\") && name.size() > 6 && name[5] == L':') name.erase(0, 4);
  return fs::path(name);
}

// Whether the name is one of the devices every folder holds (NUL, CON, COM1...), with or without
// an extension: writing there reaches the device, not a file.
bool deviceName(const fs::path& path) {
  std::wstring stem = path.filename().wstring();
  stem = stem.substr(0, stem.find(L'.'));
  while (!stem.empty() && (stem.back() == L' ' || stem.back() == L':')) stem.pop_back();
  for (wchar_t& c : stem) c = static_cast<wchar_t>(towupper(c));
  static constexpr std::wstring_view kDevices[] = {L"CON", L"PRN",    L"AUX",
                                                   L"NUL", L"CONIN$", L"CONOUT$"};
  for (const std::wstring_view device : kDevices) {
    if (stem == device) return true;
  }
  return stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) &&
         stem[3] >= L'0' && stem[3] <= L'9';
}

// A name beside the target that says whose it is and that nobody can guess; empty when the
// system gives no random bytes.
fs::path freshTemporaryName(const fs::path& target) {
  unsigned char bytes[kRandomBytes] = {};
  if (BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    return {};
  }
  std::wstring suffix;
  for (unsigned char b : bytes) {
    suffix += L"0123456789abcdef"[b >> 4];
    suffix += L"0123456789abcdef"[b & 15];
  }
  return folderOf(target) /
         (L"." + target.filename().wstring() + std::wstring(kTemporaryMark) + suffix);
}

// Why no file can be made beside `target` under a temporary name: its folder is missing or no
// folder, or the name and its path with the temporary name's additions are longer than the
// system takes. Empty when one can be. Checked before a run, so that no dump fails after a game.
std::string temporaryNameProblem(const fs::path& target) {
  DWORD error = 0;
  const DWORD folder = attributesOf(folderOf(target), error);
  if (folder == INVALID_FILE_ATTRIBUTES) {
    return "its folder: " + (missing(error) ? reason(ENOENT) : systemMessage(error));
  }
  if (!(folder & FILE_ATTRIBUTE_DIRECTORY)) return "its folder: " + reason(ENOTDIR);
  if (target.filename().wstring().size() + kTemporaryNameExtra > kLongestName) {
    return "a name longer than " + std::to_string(kLongestName - kTemporaryNameExtra) +
           " characters leaves no room for the temporary file written beside it";
  }
  if (target.wstring().size() + kTemporaryNameExtra >= kLongestPath) {
    return "a path longer than " + std::to_string(kLongestPath - 1 - kTemporaryNameExtra) +
           " characters leaves no room for the temporary file written beside it";
  }
  return {};
}

// Puts `from` in `to`'s place, on the disk before it returns; a target that another program holds
// open is waited for a while (held_files.h). The system's error, or 0.
DWORD moveInPlace(const fs::path& from, const fs::path& to) {
  return whileHeld([&] {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (MoveFileExW(from.c_str(), to.c_str(), flags)) return DWORD{0};
    // A file in use answers a replacement with "access denied" rather than a sharing
    // violation, as a read-only one does, which is not waited for.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(to.c_str());
    const bool readOnly =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    return error == ERROR_ACCESS_DENIED && !readOnly ? DWORD{ERROR_SHARING_VIOLATION} : error;
  });
}

}  // namespace

ReplaceTarget replaceTarget(const fs::path& path) {
  ReplaceTarget target{path, {}, false, fs::perms::none};
  if (deviceName(path)) {
    target.exists = true;
    target.failure = "not a regular file";
    return target;
  }
  DWORD error = 0;
  const DWORD attributes = attributesOf(path, error);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    target.failure = missing(error) ? temporaryNameProblem(path) : systemMessage(error);
    return target;
  }
  const bool link = attributes & FILE_ATTRIBUTE_REPARSE_POINT;
  target.exists = true;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !link) {
    target.failure = reason(EISDIR);
    return target;
  }
  // A link is followed to what it leads to. Every file's final name is asked for, not only a
  // reparse point's: Wine shows a POSIX link to a file as the file itself.
  bool regular = true;
  if (fs::path reached = linkedFile(path, error, regular); !reached.empty()) {
    target.path = std::move(reached);
  } else if (link) {
    target.failure = missing(error) ? "a link to a missing file" : systemMessage(error);
    return target;
  }
  DWORD ignored = 0;
  const DWORD reached = attributesOf(target.path, ignored);
  if (reached != INVALID_FILE_ATTRIBUTES && (reached & FILE_ATTRIBUTE_DIRECTORY)) {
    target.failure = reason(EISDIR);
  } else if (!regular) {
    target.failure = "not a regular file";
  } else {
    target.failure = temporaryNameProblem(target.path);
  }
  const bool readOnly = reached != INVALID_FILE_ATTRIBUTES && (reached & FILE_ATTRIBUTE_READONLY);
  target.mode = readOnly ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write;
  return target;
}

std::string writeRefusal(const fs::path& path) {
  DWORD error = 0;
  const DWORD attributes = attributesOf(path, error);
  if (attributes == INVALID_FILE_ATTRIBUTES) return systemMessage(error);
  return attributes & FILE_ATTRIBUTE_READONLY ? reason(EACCES) : std::string();
}

// On Windows who may write a folder is the folder's access list, and a player's own folders
// (the current one, %APPDATA%) are theirs: a file there is not taken for one planted by another.
std::string sharedFolderRefusal(const fs::path&) {
  return {};
}

// Whether the target is still missing or a regular file, as it was when the new file was opened:
// nothing that took its place since (a folder, a link) is replaced.
bool FileReplacement::targetStillReplaceable() {
  DWORD error = 0;
  const DWORD attributes = attributesOf(target_, error);
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
    return true;
  }
  failure_ = "not a regular file";
  return false;
}

bool FileReplacement::fail(int error) {
  failure_ = reason(error);
  return false;
}

bool FileReplacement::open(const fs::path& path) {
  abandon();
  failure_.clear();
  const ReplaceTarget target = replaceTarget(path);
  if (!target.failure.empty()) {
    failure_ = target.failure;
    return false;
  }
  target_ = target.path;
  mode_ = target.mode;
  // Windows has no unnamed files: the new file is made under a fresh name that nothing holds,
  // a link at that name not followed (CREATE_NEW fails on anything standing there).
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int tries = 0; handle == INVALID_HANDLE_VALUE && tries < kMostNameTries; ++tries) {
    const fs::path name = freshTemporaryName(target_);
    if (name.empty()) return fail(EIO);
    handle = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
      failure_ = systemMessage(error);
      return false;
    }
    if (!holdTemporaryName(name.string())) {
      CloseHandle(handle);
      DeleteFileW(name.c_str());
      return fail(EMFILE);
    }
    temp_ = name;
  }
  if (handle == INVALID_HANDLE_VALUE) return fail(EEXIST);
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  file_ = fd < 0 ? nullptr : _fdopen(fd, "wb");
  if (!file_) {
    if (fd < 0) {
      CloseHandle(handle);
    } else {
      _close(fd);
    }
    forgetTemporary();
    return fail(EMFILE);
  }
  return true;
}

// Windows files have no unnamed form: this is never called.
bool FileReplacement::nameAndPlace(std::FILE*) {
  return fail(EINVAL);
}

bool FileReplacement::commit(Durability durability) {
  if (!file_) return fail(EBADF);
  failure_.clear();
  std::FILE* file = file_;
  file_ = nullptr;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  const bool durable = durability == Durability::Durable;
  bool ok = std::fflush(file) == 0;
  if (!ok) fail(errno);
  if (ok && durable && !FlushFileBuffers(handle)) {
    failure_ = systemMessage(GetLastError());
    ok = false;
  }
  if (std::fclose(file) != 0 && ok) ok = fail(errno);
  if (ok) ok = targetStillReplaceable();
  if (ok) {
    // A file the player had made read-only is not replaced (writeRefusal); the new one is then
    // as writable as the old.
    if (const DWORD error = moveInPlace(temp_, target_); error != 0) {
      failure_ = heldByAnother(error) ? kHeldMessage : systemMessage(error);
      ok = false;
    }
  }
  if (!ok) {
    forgetTemporary();
    return false;
  }
  dropTemporaryName(temp_.string());
  temp_.clear();
  return true;
}

void FileReplacement::forgetTemporary() {
  if (temp_.empty()) return;
  DeleteFileW(temp_.c_str());
  dropTemporaryName(temp_.string());
  temp_.clear();
}

void FileReplacement::abandon() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  forgetTemporary();
}

}  // namespace hoplark
