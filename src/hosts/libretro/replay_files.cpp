/*
 * Gives a replaying game output files that vanish, while outside a replay the request goes to the
 * real file system. A dropped file reports a successful commit, so the game's code goes on as
 * after a real write.
 */
#include "hosts/libretro/replay_files.h"

#include <string>

namespace hoplark {

namespace {

// A file written into an unnamed temporary file, which is gone when closed.
class DroppedFile final : public PendingFile {
 public:
  DroppedFile() : file_(std::tmpfile()) {}
  ~DroppedFile() override { abandon(); }
  DroppedFile(const DroppedFile&) = delete;
  DroppedFile& operator=(const DroppedFile&) = delete;

  bool ok() const { return file_ != nullptr; }
  std::FILE* file() const override { return file_; }
  bool commit(Durability /*durability*/) override {
    abandon();
    return true;
  }
  void abandon() override {
    // commit and the destructor can both lead here, so the pointer is cleared after closing and a
    // second call does nothing.
    if (file_) std::fclose(file_);
    file_ = nullptr;
  }
  const std::string& failure() const override { return failure_; }

 private:
  std::FILE* file_;
  std::string failure_;
};

}  // namespace

std::unique_ptr<PendingFile> ReplayFiles::openOutput(const std::filesystem::path& path,
                                                     std::string& failure) const {
  if (!replaying_) return world_.openOutput(path, failure);
  auto file = std::make_unique<DroppedFile>();
  if (file->ok()) return file;
  failure = "no temporary file for the replay";
  return nullptr;
}

}  // namespace hoplark
