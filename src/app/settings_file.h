#pragma once
// hoplark.ini in the player's configuration folder: read when a window run starts, written when
// it ends. Problems are said to the program's messages, a line for each, and never stop the game.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/messages.h"
#include "app/options_screen.h"
#include "app/settings.h"

namespace hoplark {

class SettingsFile {
 public:
  // Finds the folder from the environment and reads the file there. A missing file gives the
  // defaults; a damaged one the defaults for what is damaged. Problems, now and when saving, are
  // said to `messages`.
  static SettingsFile open(const Messages& messages);

  // The settings as the file held them when the run started.
  const Settings& settings() const { return settings_; }
  // The lines of the file that could not be used when the run started, each said as it was read.
  const std::vector<SettingsFault>& faults() const { return faults_; }
  // hoplark.ini in its folder, as named there (a link not followed: the outputs' identity test
  // follows it); none when no folder is named for it.
  const std::optional<std::filesystem::path>& path() const { return named_; }

  // At the end of a window run: reads the file again, so that what the player edited in it
  // during the run stays, puts the window's size and full screen in where the player changed
  // them (settingsToKeep), and writes it, keeping the rest of the file (a new file beside it
  // renamed over it, the folder made when missing). Nothing is written when the text would not
  // change; a file that could not be read as settings (unreadable, no regular file, too large,
  // binary, a link to nothing) is left alone, and so is one whose rewrite the reader would
  // refuse (grown past kLargestSettingsFile), which is said.
  void save(const WindowShape& atStart, const WindowShape& atEnd) const;
  // A change made on the options screen, kept at once the same way: the file read again, that
  // one setting (or the [keys]) put in as chosen, and written.
  void keep(OptionChange change, const Settings& chosen) const;

 private:
  void rewrite(const std::function<Settings(const Settings&)>& change) const;

  std::optional<std::filesystem::path> named_;  // hoplark.ini in the folder, links unfollowed
  bool readable_ = true;                        // read as a settings file at the start, or missing
  Settings settings_;
  std::vector<SettingsFault> faults_;
  Messages messages_;
};

}  // namespace hoplark
