#include "app/output_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "app/message_text.h"
#include "platform/file_replacement.h"

namespace hoplark {

namespace {

namespace fs = std::filesystem;

// One file the run reads or writes, and what says which file it is.
struct NamedFile {
  std::string option, path;
  bool written = true;
  fs::path where;        // the path that is written, links followed, made absolute
  bool hasNode = false;  // a file stands there now, with this device and inode
  dev_t device = 0;
  ino_t inode = 0;
};

NamedFile identify(std::string option, const std::string& path, bool written) {
  NamedFile file{std::move(option), path, written, {}, false, 0, 0};
  std::error_code error;
  file.where = fs::weakly_canonical(fs::absolute(replaceTarget(path).path, error), error);
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    file.hasNode = true;
    file.device = info.st_dev;
    file.inode = info.st_ino;
  }
  return file;
}

bool sameFile(const NamedFile& a, const NamedFile& b) {
  if (!a.where.empty() && a.where == b.where) return true;
  return a.hasNode && b.hasNode && a.device == b.device && a.inode == b.inode;
}

std::string named(const NamedFile& file) {
  return file.option + " " + shownText(file.path);
}

}  // namespace

std::optional<std::string> outputPathsProblem(const Options& options) {
  std::vector<NamedFile> files;
  const auto add = [&](const char* option, const std::string& path, bool written) {
    if (!path.empty()) files.push_back(identify(option, path, written));
  };
  add("--input", options.input, false);
  add("--record", options.record, true);
  add("--screenshot", options.screenshot, true);
  add("--text", options.text, true);
  add("--wav", options.wav, true);
  for (const NamedFile& file : files) {
    if (!file.written) continue;
    const ReplaceTarget target = replaceTarget(file.path);
    if (!target.failure.empty()) return named(file) + ": " + target.failure;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (sameFile(files[i], files[j])) {
        return named(files[i]) + " and " + named(files[j]) +
               " are the same file: give each a file of its own";
      }
    }
  }
  return std::nullopt;
}

}  // namespace hoplark
