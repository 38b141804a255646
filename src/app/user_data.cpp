#include "app/user_data.h"

#include <cstdlib>
#include <system_error>

#include "app/message_text.h"
#include "platform/folder_identity.h"
#include "platform/user_folders.h"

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

}  // namespace

std::optional<fs::path> userDataFolder(const char* xdgDataHome, const char* home) {
  const auto usable = [](const char* value) {
    return value && *value && fs::path(value).is_absolute();
  };
  if (usable(xdgDataHome)) return fs::path(xdgDataHome) / "hoplark";
  if (usable(home)) return fs::path(home) / ".local" / "share" / "hoplark";
  return std::nullopt;
}

std::optional<fs::path> userDataFolder() {
  if (const std::optional<fs::path> system = systemDataFolder()) return *system / "Hoplark";
  return userDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

PreparedFolder prepareUserDataFolder(const fs::path& folder) {
  if (folder.empty()) {
    return {{}, "neither XDG_DATA_HOME nor HOME names a folder for the records", {}};
  }
  PreparedFolder prepared{folder.lexically_normal(), {}, {}};
  // The folders above it one by one from the top, so that each one made gets mode 0700.
  fs::path partial;
  for (const fs::path& part : prepared.path) {
    partial /= part;
    if (const int error = makePrivateFolder(partial); error != 0) {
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
