/*
 * Wraps another FileSystem so that output goes ahead only while one folder is still the one
 * identified earlier. openOutput asks refusal() before it opens anything and hands back a
 * PinnedFile, whose commit asks again, so a folder swapped while the file was being written is
 * noticed too. The check looks at folder_, whatever path is passed.
 */
#include "platform/pinned_folder_files.h"

#include <utility>

namespace hoplark {

namespace {

// A new file whose folder is checked once more right before it takes its place.
class PinnedFile final : public PendingFile {
 public:
  PinnedFile(const PinnedFolderFiles& folder, std::unique_ptr<PendingFile> file)
      : folder_(folder), file_(std::move(file)) {}

  std::FILE* file() const override { return file_->file(); }
  bool commit(Durability durability) override {
    // Asked before the inner commit, which puts the new file over the old one; on a refusal the
    // pending file is abandoned and the target stays untouched.
    failure_ = folder_.refusal();
    if (failure_.empty()) return file_->commit(durability);
    file_->abandon();
    return false;
  }
  void abandon() override { file_->abandon(); }
  const std::string& failure() const override {
    // The folder's refusal goes first, since the inner commit never ran then.
    return failure_.empty() ? file_->failure() : failure_;
  }

 private:
  // The PinnedFolderFiles that opened this file must outlive it.
  const PinnedFolderFiles& folder_;
  std::unique_ptr<PendingFile> file_;
  std::string failure_;
};

}  // namespace

PinnedFolderFiles::PinnedFolderFiles(const FileSystem& files, std::filesystem::path folder,
                                     FolderIdentity identity)
    : files_(files), folder_(std::move(folder)), identity_(identity) {}

bool PinnedFolderFiles::exists(const std::filesystem::path& path) const {
  return files_.exists(path);
}

std::FILE* PinnedFolderFiles::openInput(const std::filesystem::path& path,
                                        std::string& failure) const {
  return files_.openInput(path, failure);
}

std::unique_ptr<PendingFile> PinnedFolderFiles::openOutput(const std::filesystem::path& path,
                                                           std::string& failure) const {
  failure = refusal();
  if (!failure.empty()) return nullptr;
  std::unique_ptr<PendingFile> file = files_.openOutput(path, failure);
  if (!file) return nullptr;
  return std::make_unique<PinnedFile>(*this, std::move(file));
}

LockAttempt PinnedFolderFiles::lockFolder(const std::filesystem::path& folder,
                                          std::chrono::milliseconds patience) const {
  return files_.lockFolder(folder, patience);
}

std::string PinnedFolderFiles::refusal() const {
  // Looks at the disk afresh on each call; the phrase returned, such as "is not a folder", reads
  // on after the path.
  const std::string change = folderChange(folder_, identity_);
  if (change.empty()) return {};
  return "the folder " + folder_.string() + " " + change + "; nothing is written there";
}

}  // namespace hoplark
