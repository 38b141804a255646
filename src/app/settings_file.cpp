#include "app/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "app/message_text.h"
#include "platform/file_replacement.h"
#include "platform/regular_file.h"
#include "platform/user_folders.h"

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

// The file as it stands now.
struct Reading {
  std::optional<fs::path> path;  // the file, a link followed; none for a link to nothing
  std::string text;
  std::string failure;  // why it could not be read, when it is there and could not be
  SettingsRead read;
};

Reading readSettings(const fs::path& named) {
  Reading now;
  now.path = linkedFile(named);
  if (!now.path) return now;
  bool missing = false;
  now.failure = readFile(*now.path, now.text, missing);
  if (missing) now.failure.clear();
  if (now.failure.empty()) now.read = parseSettings(now.text);
  return now;
}

// Why the file as it stands may not be written over, if it may not.
std::optional<std::string> notToBeWritten(const Reading& now) {
  if (!now.path) return "a link to nothing";
  if (!now.failure.empty()) return now.failure;
  if (!now.read.settingsFile) return now.read.faults.front().what;
  return std::nullopt;
}

}  // namespace

SettingsFile SettingsFile::open(const Messages& messages) {
  SettingsFile file;
  file.messages_ = messages;
  // Windows names the folder of programs' settings itself; elsewhere the environment does.
  std::optional<fs::path> folder = systemDataFolder();
  if (folder) {
    *folder /= "Hoplark";
  } else {
    folder = settingsFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  }
  if (!folder) {
    messages.say("neither XDG_CONFIG_HOME nor HOME names a folder; the settings are not kept");
    return file;
  }
  file.named_ = *folder / kFileName;
  const Reading now = readSettings(*file.named_);
  if (!now.path) {
    messages.say("the settings " + shownText(file.named_->string()) +
                 " are a link to nothing; using the defaults, and the link is left as it is");
    file.readable_ = false;
    return file;
  }
  if (!now.failure.empty()) {
    messages.say("cannot read the settings " + shownText(now.path->string()) + ": " + now.failure +
                 "; using the defaults, and the file is left as it is");
    file.readable_ = false;
    return file;
  }
  if (!now.read.faults.empty()) {
    for (const std::string& line : faultMessages(shownText(now.path->string()), now.read.faults)) {
      messages.say(line);
    }
  }
  // What is no settings file is never written over.
  file.readable_ = now.read.settingsFile;
  file.settings_ = now.read.settings;
  file.faults_ = now.read.faults;
  return file;
}

void SettingsFile::save(const WindowShape& atStart, const WindowShape& atEnd) const {
  rewrite([&](const Settings& held) { return settingsToKeep(held, atStart, atEnd); });
}

void SettingsFile::keep(OptionChange change, const Settings& chosen) const {
  rewrite([&](Settings held) {
    switch (change) {
      case OptionChange::Volume:
        held.volume = chosen.volume;
        break;
      case OptionChange::Mute:
        held.mute = chosen.mute;
        break;
      case OptionChange::SpeakerFilter:
        held.speakerFilter = chosen.speakerFilter;
        break;
      case OptionChange::IntegerScale:
        held.integerScale = chosen.integerScale;
        break;
      case OptionChange::FullScreen:
        held.fullscreen = chosen.fullscreen;
        break;
      case OptionChange::Renderer:
        held.renderer = chosen.renderer;
        break;
      case OptionChange::KeyLayout:
        held.classicKeys = chosen.classicKeys;
        break;
      case OptionChange::Keys:
        held.keyBindings = chosen.keyBindings;
        break;
      default:
        break;
    }
    return held;
  });
}

void SettingsFile::rewrite(const std::function<Settings(const Settings&)>& change) const {
  if (!named_) return;
  const Reading now = readSettings(*named_);
  const std::string shown = shownText(now.path.value_or(*named_).string());
  if (const std::optional<std::string> why = notToBeWritten(now)) {
    // A file that was no settings file at the start was said to be left alone then.
    if (readable_) {
      messages_.say("cannot save the settings " + shown + ": " + *why +
                    "; the file is left as it is");
    }
    return;
  }
  const std::string text = settingsText(change(now.read.settings), now.text);
  if (text == now.text) return;
  if (const SettingsRead back = parseSettings(text); !back.settingsFile) {
    messages_.say("cannot save the settings " + shown +
                  ": the rewritten file would not read back (" + back.faults.front().what +
                  "); the file is left as it is");
    return;
  }
  if (const std::string failure = replaceFile(*now.path, text); !failure.empty()) {
    messages_.say("cannot save the settings " + shown + ": " + failure);
  }
}

}  // namespace hoplark
