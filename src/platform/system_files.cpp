#include "platform/system_files.h"

#include <system_error>

#include "platform/file_replacement.h"
#include "platform/folder_lock.h"
#include "platform/regular_file.h"

namespace hoplark {

namespace {

namespace fs = std::filesystem;

class SystemFiles final : public FileSystem {
 public:
  bool exists(const fs::path& path) const override {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found;
  }

  std::FILE* openInput(const fs::path& path, std::string& failure) const override {
    OpenedFile opened = openRegularFile(path);
    failure = std::move(opened.failure);
    return opened.file;
  }

  std::unique_ptr<PendingFile> openOutput(const fs::path& path,
                                          std::string& failure) const override {
    failure.clear();
    // A file the player made read-only stays as it is; a writable one keeps its permissions.
    const ReplaceTarget target = replaceTarget(path);
    if (target.failure.empty() && target.exists) failure = writeRefusal(target.path);
    // Nor is one that another user may have put in a shared folder, or linked there.
    if (failure.empty()) failure = sharedFolderRefusal(path);
    if (!failure.empty()) return nullptr;
    auto file = std::make_unique<FileReplacement>();
    if (file->open(path)) return file;
    failure = file->failure();
    return nullptr;
  }

  LockAttempt lockFolder(const fs::path& folder,
                         std::chrono::milliseconds patience) const override {
    return hoplark::lockFolder(folder, patience);
  }
};

}  // namespace

// One for the whole program: it holds nothing, so every Machine may share it.
const FileSystem& systemFiles() {
  static const SystemFiles files;
  return files;
}

}  // namespace hoplark
