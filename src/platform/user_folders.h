#pragma once
// The player's own folders as the system keeps them: where a program keeps its data and
// settings for each user, and a folder of the player's own made and looked at.
//
// This header is the same on every system; the code behind it is the system's (posix/, windows/).

#include <cstdint>
#include <filesystem>
#include <optional>

namespace hoplark {

// The folder the system itself names for programs' data of this user (Windows' roaming
// application data, through its known-folder call); nothing on a system that leaves it to the
// environment (the XDG variables of POSIX desktops).
std::optional<std::filesystem::path> systemDataFolder();

// Makes one folder that its owner alone may use, unless something stands there: 0, or the
// errno of the failure.
int makePrivateFolder(const std::filesystem::path& path);

// What stands at a path, a link in its place not followed.
struct FolderFacts {
  int error = 0;  // the errno when nothing can be said
  bool link = false, folder = false, anotherUsers = false;
  std::uint32_t permissions = 0;  // the system's own bits: who may do what, or the attributes
};
FolderFacts folderFacts(const std::filesystem::path& path);

}  // namespace hoplark
