/*
 * Records which folder stands at a name and later tells whether it is still that one. folderChange
 * runs identifyFolder afresh, so whatever makes that refuse a folder counts as a change too.
 */
#include "platform/folder_identity.h"

#include <system_error>

#include "platform/file_identity.h"
#include "platform/user_folders.h"

namespace hoplark {

IdentifiedFolder identifyFolder(const std::filesystem::path& folder) {
  const FolderFacts facts = folderFacts(folder);
  if (facts.error != 0)
    return {{}, "cannot be used: " + std::generic_category().message(facts.error)};
  if (facts.link) return {{}, "is a link, not a folder; it is not followed"};
  if (!facts.folder) return {{}, "is not a folder"};
  if (facts.anotherUsers) return {{}, "belongs to another user"};
  // fileIdentity follows links, so a link has to be refused before this call.
  const std::optional<FileIdentity> file = fileIdentity(folder);
  if (!file) return {{}, "cannot be used"};
  return {FolderIdentity{file->device, file->file, facts.permissions}, {}};
}

std::string folderChange(const std::filesystem::path& folder, const FolderIdentity& was) {
  const IdentifiedFolder now = identifyFolder(folder);
  if (!now.identity) return now.failure;
  // Tested before the permissions, so a swapped folder is reported as such.
  if (now.identity->device != was.device || now.identity->node != was.node) {
    return "is another folder than the one the game started with";
  }
  if (now.identity->permissions != was.permissions) return "has had its permissions changed";
  return {};
}

}  // namespace hoplark
