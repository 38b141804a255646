#pragma once
// The player's own data folder, where --user-data keeps the table of records and the F12
// pictures: $XDG_DATA_HOME/hoplark, or ~/.local/share/hoplark when that is not set; on Windows
// %APPDATA%\Hoplark, the folder the system names. It is made when missing, each new folder
// readable by its owner alone.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/folder_identity.h"

namespace hoplark {

// The folder for these values of XDG_DATA_HOME and HOME (null for a variable not set); a
// relative XDG_DATA_HOME does not count. Nothing when neither names a folder.
std::optional<std::filesystem::path> userDataFolder(const char* xdgDataHome, const char* home);

// The folder on this system: the one the system names (Windows), else the one for the
// environment's XDG_DATA_HOME and HOME.
std::optional<std::filesystem::path> userDataFolder();

struct PreparedFolder {
  std::filesystem::path path;
  std::string error;  // empty when the folder stands ready
  // What the folder was once ready, to be checked again before each write (PinnedFolderFiles).
  std::optional<FolderIdentity> identity;
};

// Makes the missing folders down to `folder` with mode 0700. The last one must then be a folder
// of this user's, not a link: the records are not written through a link left in their place.
// An empty `folder` stands for none named by the environment.
PreparedFolder prepareUserDataFolder(const std::filesystem::path& folder);

}  // namespace hoplark
