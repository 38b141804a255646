#include "platform/folder_lock.h"

#include <windows.h>

#include <memory>
#include <string>
#include <thread>

#include "platform/windows/wide_text.h"

namespace hoplark {

namespace {

using Clock = std::chrono::steady_clock;

// How long to wait between two asks.
constexpr std::chrono::milliseconds kRetry{10};

// Windows locks no folder as such: the lock is a named mutex of the user's session, named for
// the folder's identity on its disk (the volume's serial number and the folder's file index), so
// that every name by which the folder is reached (a link, a short name, another case) takes the
// same lock. It makes no file, and the system lets go of it should the game end without doing so.
class HeldFolder final : public FolderLock {
 public:
  explicit HeldFolder(HANDLE mutex) : mutex_(mutex) {}
  ~HeldFolder() override {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;

 private:
  HANDLE mutex_;
};

// The mutex's name for the folder; empty (the error in `error`) when the folder cannot be
// opened. A reparse point in the folder's place is not followed, as a link is not on POSIX.
std::wstring lockName(const std::filesystem::path& folder, DWORD& error) {
  HANDLE handle = CreateFileW(
      folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = GetLastError();
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = GetFileInformationByHandle(handle, &info);
  error = known ? 0 : GetLastError();
  CloseHandle(handle);
  if (!known) return {};
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    error = ERROR_DIRECTORY;
    return {};
  }
  return L"Local\\hoplark-folder-" + std::to_wstring(info.dwVolumeSerialNumber) + L"-" +
         std::to_wstring(info.nFileIndexHigh) + L"-" + std::to_wstring(info.nFileIndexLow);
}

}  // namespace

LockAttempt lockFolder(const std::filesystem::path& folder, std::chrono::milliseconds patience) {
  DWORD error = 0;
  const std::wstring name = lockName(folder, error);
  if (name.empty()) return {nullptr, false, folder.string() + ": " + systemMessage(error)};
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex) return {nullptr, false, folder.string() + ": " + systemMessage(GetLastError())};
  const Clock::time_point deadline = Clock::now() + patience;
  for (;;) {
    // A mutex its last holder left without letting go (a game that was killed) is had all the
    // same: the files it guards were each replaced whole or not at all.
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
      return {std::make_unique<HeldFolder>(mutex), false, {}};
    }
    if (waited == WAIT_FAILED) {
      const DWORD failed = GetLastError();
      CloseHandle(mutex);
      return {nullptr, false, folder.string() + ": " + systemMessage(failed)};
    }
    if (Clock::now() >= deadline) {
      CloseHandle(mutex);
      return {nullptr, true, "another game keeps " + folder.string() + " locked"};
    }
    std::this_thread::sleep_for(kRetry);
  }
}

}  // namespace hoplark
