/*
 * Records a folder's device, inode, owner and mode, and later tells whether the path still leads
 * to that same folder, unchanged.
 */
#include "platform/folder_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hoplark {

IdentifiedFolder identifyFolder(const std::filesystem::path& folder) {
  struct stat info {};
  // lstat, not stat: a link must be seen as itself to be refused below.
  if (::lstat(folder.c_str(), &info) != 0) {
    return {{}, "cannot be used: " + std::generic_category().message(errno)};
  }
  if (S_ISLNK(info.st_mode)) return {{}, "is a link, not a folder; it is not followed"};
  if (!S_ISDIR(info.st_mode)) return {{}, "is not a folder"};
  if (info.st_uid != ::geteuid()) return {{}, "belongs to another user"};
  return {FolderIdentity{info.st_dev, info.st_ino, info.st_uid, info.st_mode}, {}};
}

std::string folderChange(const std::filesystem::path& folder, const FolderIdentity& was) {
  const IdentifiedFolder now = identifyFolder(folder);
  if (!now.identity) return now.failure;
  // Inode numbers are unique only within one device, so both are compared. The owner needs no
  // comparison: identifyFolder has just refused any but the current user.
  if (now.identity->device != was.device || now.identity->node != was.node) {
    return "is another folder than the one the game started with";
  }
  if (now.identity->mode != was.mode) return "has had its permissions changed";
  return {};
}

}  // namespace hoplark
