#include "app/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <system_error>

#include "machine/file_replacement.h"

namespace hoplark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "hoplark.ini";

std::string reason(int error) {
  return std::generic_category().message(error);
}

// The file a link points to, so that a settings file linked from elsewhere stays linked.
fs::path linkTarget(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path target = fs::weakly_canonical(path, error);
  return error ? path : target;
}

// Reads at most one byte more than a settings file may hold. 0, or the errno of the failure.
int readFile(const fs::path& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat info {};
  int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
  text.resize(kLargestSettingsFile + 1);
  std::size_t size = 0;
  while (error == 0 && size < text.size()) {
    const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
    if (n < 0 && errno != EINTR) error = errno;
    if (n == 0) break;
    if (n > 0) size += static_cast<std::size_t>(n);
  }
  ::close(fd);
  text.resize(error == 0 ? size : 0);
  return error;
}

// Writes the new text beside the old file and renames it over it, so that the old file stays
// whole until the new one is. 0, or the errno of the failure.
int replaceFile(const fs::path& path, std::string_view text) {
  std::error_code made;
  fs::create_directories(path.parent_path(), made);
  if (made) return made.value();
  FileReplacement output;
  if (const int error = output.open(path); error != 0) return error;
  if (std::fwrite(text.data(), 1, text.size(), output.file()) != text.size()) {
    return errno != 0 ? errno : EIO;
  }
  return output.commit();
}

}  // namespace

SettingsFile SettingsFile::open() {
  SettingsFile file;
  const std::optional<fs::path> folder =
      settingsFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!folder) {
    std::cerr << "hoplark: neither XDG_CONFIG_HOME nor HOME names a folder; the settings are not "
                 "kept\n";
    return file;
  }
  file.path_ = linkTarget(*folder / kFileName);
  const int error = readFile(*file.path_, file.text_);
  if (error == ENOENT) return file;
  if (error != 0) {
    std::cerr << "hoplark: cannot read the settings " << file.path_->string() << ": "
              << reason(error) << "; using the defaults, and the file is left as it is\n";
    file.readable_ = false;
    return file;
  }
  SettingsRead read = parseSettings(file.text_);
  if (!read.faults.empty()) {
    std::cerr << "hoplark: " << faultMessage(file.path_->string(), read.faults) << "\n";
  }
  file.settings_ = read.settings;
  return file;
}

void SettingsFile::save(const Settings& settings) const {
  if (!path_ || !readable_) return;
  const std::string text = settingsText(settings, text_);
  if (text == text_) return;
  if (const int error = replaceFile(*path_, text); error != 0) {
    std::cerr << "hoplark: cannot save the settings " << path_->string() << ": " << reason(error)
              << "\n";
  }
}

}  // namespace hoplark
