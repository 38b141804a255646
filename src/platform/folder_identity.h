#pragma once
// A folder as it stood when the program made it ready for the player's files: that very folder
// (not another put at its name since), not a link, the player's own, with the permissions it had.
// Where another user may write the folder above it, that user could swap it during a game for a
// link to a folder of theirs, and the player's records would be written through it; so the
// folder is checked again right before each write.
//
// Built on the system's facts of a folder (user_folders.h) and its identity on the disk
// (file_identity.h), so the same on every system.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace hoplark {

struct FolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t node = 0;
  std::uint32_t permissions = 0;

  bool operator==(const FolderIdentity&) const = default;
};

struct IdentifiedFolder {
  std::optional<FolderIdentity> identity;
  std::string failure;  // when there is none: what stands at the name, or why it cannot be seen
};

// The identity of the folder at `folder`, which must be a folder of this user's (where the system
// says whose it is) and not a link.
IdentifiedFolder identifyFolder(const std::filesystem::path& folder);

// Empty while `folder` is still the folder identified as `was`; else what became of it.
std::string folderChange(const std::filesystem::path& folder, const FolderIdentity& was);

}  // namespace hoplark
