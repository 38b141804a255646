// The player's own data folder: where it is, and how it is made.

#include "app/user_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "support/scratch_folder.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// Checks how the data folder is chosen from two values passed as arguments, then how it is
// prepared on disk. The disk tests each work in a ScratchFolder of their own and judge
// prepareUserDataFolder by its error text, which is empty on success, and by what then stands on
// the disk.
TEST(UserData, TheFolderFollowsXdgDataHomeElseHome) {
  const struct {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    std::optional<fs::path> expected;
  } cases[] = {
      {"XDG_DATA_HOME", "/data", "/home/p", fs::path("/data/hoplark")},
      {"HOME when XDG_DATA_HOME is not set", nullptr, "/home/p",
       fs::path("/home/p/.local/share/hoplark")},
      {"HOME when XDG_DATA_HOME is empty", "", "/home/p", fs::path("/home/p/.local/share/hoplark")},
      {"a relative XDG_DATA_HOME does not count", "data", "/home/p",
       fs::path("/home/p/.local/share/hoplark")},
      {"neither", nullptr, nullptr, std::nullopt},
      {"a relative HOME does not count", nullptr, "home", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(userDataFolder(c.xdgDataHome, c.home), c.expected) << c.name;
  }
}

// Uses lstat, so a link would report its own mode and not its target's. The mask 07777 drops the
// file type and keeps the permission, set-id and sticky bits.
mode_t modeOf(const fs::path& path) {
  struct stat info {};
  // ASSERT_EQ needs a void function, so this is EXPECT_EQ; if lstat fails, the zeroed info
  // normally makes the result 0, which matches no mode expected below.
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

TEST(UserData, MissingFoldersAreMadeForTheirOwnerAlone) {
  ScratchFolder scratch;
  const fs::path folder = scratch / ".local" / "share" / "hoplark";
  const PreparedFolder prepared = prepareUserDataFolder(folder);
  EXPECT_EQ(prepared.error, "");
  EXPECT_EQ(prepared.path, folder);
  // The parents are checked too, since all three levels are missing before the call.
  for (const fs::path& made : {scratch / ".local", scratch / ".local" / "share", folder}) {
    EXPECT_TRUE(fs::is_directory(made)) << made;
    EXPECT_EQ(modeOf(made), 0700u) << made;
  }
  // A folder that stands already is used as it is.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(prepareUserDataFolder(folder).error, "");
  // Still 0750 as set above: a second call must not tighten an existing folder to 0700.
  EXPECT_EQ(modeOf(folder), 0750u);
}

TEST(UserData, ALinkOrAFileInItsPlaceIsRefused) {
  ScratchFolder scratch;
  fs::create_directory(scratch / "elsewhere");
  fs::create_directory_symlink(scratch / "elsewhere", scratch / "linked");
  std::ofstream(scratch / "file") << "x";
  const struct {
    const char* name;
    fs::path folder;
    const char* inMessage;
  } cases[] = {
      {"a link to a folder", scratch / "linked", "is a link, not a folder"},
      {"a file", scratch / "file", "is not a folder"},
      {"a file above it", scratch / "file" / "hoplark", "cannot make the folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PreparedFolder prepared = prepareUserDataFolder(c.folder);
    EXPECT_NE(prepared.error.find(c.inMessage), std::string::npos) << prepared.error;
    // The parent's path begins the folder's path, so this holds whether the message names the
    // folder or, as may be for a file above it, the parent.
    EXPECT_NE(prepared.error.find(c.folder.parent_path().string()), std::string::npos)
        << "names the place: " << prepared.error;
  }
  EXPECT_TRUE(fs::is_empty(scratch / "elsewhere")) << "nothing made through the link";
}

// The folder's name comes from the environment: its error shows it escaped.
TEST(UserData, TheFoldersNameIsShownEscaped) {
  ScratchFolder scratch;
  // The hex escape ends at "[", which is no hex digit, so the name holds one raw escape byte;
  // below, the doubled backslash stands for the four visible characters \x1b.
  std::ofstream(scratch / "a\x1b[2Jb") << "x";
  const PreparedFolder prepared = prepareUserDataFolder(scratch / "a\x1b[2Jb");
  EXPECT_NE(prepared.error.find("a\\x1b[2Jb is not a folder"), std::string::npos) << prepared.error;
  EXPECT_EQ(prepared.error.find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace hoplark
