// The player's Pictures folder as the desktop names it, for F12 with --user-data.

#include "app/pictures_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace hoplark {
namespace {

using Path = std::optional<std::filesystem::path>;

// A folder is accepted only in double quotes and when absolute, or absolute once $HOME is replaced
// by the given home. In the case of "$HOME/" the trailing slash must not hide that the result is
// just /home/p, which counts as no folder.
TEST(PicturesFolder, ReadFromUserDirsWithHomePutIn) {
  const char* home = "/home/p";
  const struct {
    const char* name;
    std::string text;
    Path folder;
  } cases[] = {
      {"the usual line",
       "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       "/home/p/Pictures"},
      {"an absolute folder", "XDG_PICTURES_DIR=\"/data/pics\"\n", "/data/pics"},
      {"a folder in another language, CR LF", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n",
       "/home/p/Bilder"},
      {"the last line counts", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", "/b"},
      {"the home folder itself is a folder turned off", "XDG_PICTURES_DIR=\"$HOME/\"\n",
       std::nullopt},
      {"no line for it", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
      {"unquoted", "XDG_PICTURES_DIR=$HOME/Pictures\n", std::nullopt},
      {"relative", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picturesInUserDirs(c.text, home), c.folder) << c.name;
  }
  // The line is well formed, but with a null home there is nothing to replace $HOME with, so the
  // result is empty rather than a path starting at /Pictures.
  EXPECT_EQ(picturesInUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", nullptr), std::nullopt)
      << "no home to put in";
}

// An environment value wins only if it is absolute: "relative" is passed over and the file's line
// gives /home/p/Pictures, just as with a null value.
TEST(PicturesFolder, TheEnvironmentFirstThenTheFile) {
  const std::string file = "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";
  EXPECT_EQ(picturesFolder("/env/pics", file, "/home/p"), Path("/env/pics"));
  EXPECT_EQ(picturesFolder("relative", file, "/home/p"), Path("/home/p/Pictures"));
  EXPECT_EQ(picturesFolder(nullptr, file, "/home/p"), Path("/home/p/Pictures"));
  EXPECT_EQ(picturesFolder(nullptr, "", "/home/p"), std::nullopt);
  // The settings folder follows the same rule: /cfg is used directly, while the relative cfg falls
  // back to .config under the home. With neither value there is no file to name.
  EXPECT_EQ(userDirsFile("/cfg", "/home/p"), Path("/cfg/user-dirs.dirs"));
  EXPECT_EQ(userDirsFile("cfg", "/home/p"), Path("/home/p/.config/user-dirs.dirs"));
  EXPECT_EQ(userDirsFile(nullptr, nullptr), std::nullopt);
}

}  // namespace
}  // namespace hoplark
