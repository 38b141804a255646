#include "app/user_data.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "app/message_text.h"
#include "platform/folder_identity.h"

namespace hoplark {

namespace {

namespace fs = std::filesystem;

std::string reason(int error) {
  return std::generic_category().message(error);
}

// A folder's name in a message: it comes from the environment, so it is shown escaped.
std::string shown(const fs::path& path) {
  return shownText(path.string());
}

// Makes one folder with mode 0700 unless something stands there. 0, or the errno of the failure.
int makeFolder(const fs::path& path) {
  if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) return 0;
  return errno;
}

}  // namespace

std::optional<fs::path> userDataFolder(const char* xdgDataHome, const char* home) {
  const auto usable = [](const char* value) {
    return value && *value && fs::path(value).is_absolute();
  };
  if (usable(xdgDataHome)) return fs::path(xdgDataHome) / "hoplark";
  if (usable(home)) return fs::path(home) / ".local" / "share" / "hoplark";
  return std::nullopt;
}

PreparedFolder prepareUserDataFolder(const fs::path& folder) {
  if (folder.empty())
    return {{}, "neither XDG_DATA_HOME nor HOME names a folder for the records", {}};
  PreparedFolder prepared{folder.lexically_normal(), {}, {}};
  // The folders above it one by one from the top, so that each one made gets mode 0700.
  fs::path partial;
  for (const fs::path& part : prepared.path) {
    partial /= part;
    if (const int error = makeFolder(partial); error != 0) {
      prepared.error = "cannot make the folder " + shown(partial) + ": " + reason(error);
      return prepared;
    }
  }
  IdentifiedFolder identified = identifyFolder(prepared.path);
  prepared.identity = identified.identity;
  if (!prepared.identity) prepared.error = shown(prepared.path) + " " + identified.failure;
  return prepared;
}

}  // namespace hoplark
