#include "app/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "app/message_text.h"
#include "platform/file_replacement.h"
#include "platform/regular_file.h"

namespace hoplark {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "hoplark.ini";

std::string reason(int error) {
  return std::generic_category().message(error);
}

// Reads at most one byte more than a settings file may hold, from a regular file only. Empty,
// or why the file could not be read; `missing` tells a file that is not there.
std::string readFile(const fs::path& path, std::string& text, bool& missing) {
  text.clear();
  const OpenedFile opened = openRegularFile(path);
  missing = opened.error == ENOENT;
  if (!opened.file) return opened.failure;
  text.resize(kLargestSettingsFile + 1);
  const std::size_t size = std::fread(text.data(), 1, text.size(), opened.file);
  const int error = std::ferror(opened.file) ? (errno != 0 ? errno : EIO) : 0;
  std::fclose(opened.file);
  text.resize(error == 0 ? size : 0);
  return error == 0 ? std::string() : reason(error);
}

// Writes the new text beside the old file and renames it over it, so that the old file stays
// whole until the new one is. 0, or the errno of the failure.
std::string replaceFile(const fs::path& path, std::string_view text) {
  std::error_code made;
  fs::create_directories(path.parent_path(), made);
  if (made) return reason(made.value());
  FileReplacement output;
  if (!output.open(path)) return output.failure();
  if (std::fwrite(text.data(), 1, text.size(), output.file()) != text.size()) {
    return reason(errno != 0 ? errno : EIO);
  }
  return output.commit() ? std::string() : output.failure();
}

// A link is followed to the file it leads to, so that a settings file linked from elsewhere
// stays linked; a link that leads nowhere is left alone, and nothing is made at its end.
std::optional<fs::path> linkedFile(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path target = fs::canonical(path, error);
  if (error) return std::nullopt;
  return target;
}

}  // namespace

SettingsFile SettingsFile::open(const Messages& messages) {
  SettingsFile file;
  file.messages_ = messages;
  const std::optional<fs::path> folder =
      settingsFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (!folder) {
    messages.say("neither XDG_CONFIG_HOME nor HOME names a folder; the settings are not kept");
    return file;
  }
  const std::optional<fs::path> path = linkedFile(*folder / kFileName);
  if (!path) {
    messages.say("the settings " + shownText((*folder / kFileName).string()) +
                 " are a link to nothing; using the defaults, and the link is left as it is");
    file.readable_ = false;
    return file;
  }
  file.path_ = *path;
  bool missing = false;
  const std::string failure = readFile(*file.path_, file.text_, missing);
  if (missing) return file;
  if (!failure.empty()) {
    messages.say("cannot read the settings " + shownText(file.path_->string()) + ": " + failure +
                 "; using the defaults, and the file is left as it is");
    file.readable_ = false;
    return file;
  }
  SettingsRead read = parseSettings(file.text_);
  if (!read.faults.empty()) {
    messages.say(faultMessage(shownText(file.path_->string()), read.faults));
  }
  // What is no settings file is never written over.
  file.readable_ = read.settingsFile;
  file.settings_ = read.settings;
  return file;
}

void SettingsFile::save(const Settings& settings) const {
  if (!path_ || !readable_) return;
  const std::string text = settingsText(settings, text_);
  if (text == text_) return;
  if (const std::string failure = replaceFile(*path_, text); !failure.empty()) {
    messages_.say("cannot save the settings " + shownText(path_->string()) + ": " + failure);
  }
}

}  // namespace hoplark
