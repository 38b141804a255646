#pragma once
// Where --user-data keeps the F12 pictures: the player's Pictures folder as the desktop names it
// (XDG_PICTURES_DIR, set in the environment or in xdg-user-dirs' user-dirs.dirs), where one is
// named; else the data folder with the records. Pure: the entry point reads the environment and
// the file and says whether the folder is there (no folder is made in the player's home for it).

#include <filesystem>
#include <optional>
#include <string_view>

namespace hoplark {

// The Pictures folder a user-dirs.dirs text names ("XDG_PICTURES_DIR="$HOME/Pictures""), with
// $HOME put in; nothing when it names none, or names the home folder itself (which the desktop
// writes for a folder the user turned off).
std::optional<std::filesystem::path> picturesInUserDirs(std::string_view text, const char* home);

// user-dirs.dirs in the configuration folder: $XDG_CONFIG_HOME when absolute, else ~/.config.
std::optional<std::filesystem::path> userDirsFile(const char* xdgConfigHome, const char* home);

// The Pictures folder from the environment's XDG_PICTURES_DIR (when absolute), else from the
// file's text.
std::optional<std::filesystem::path> picturesFolder(const char* xdgPicturesDir,
                                                    std::string_view userDirsText,
                                                    const char* home);

}  // namespace hoplark
