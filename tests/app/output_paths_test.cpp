// The files a run is told to write, checked before it starts: what each path leads to, and two
// names for one file by path, link or hard link.

#include "app/output_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/folder_state.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;

TEST(OutputPaths, RefusesWhatCannotBeKeptAndOneFileByTwoNames) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> setUp;
    std::function<void(Options&, const fs::path&)> options;
    std::string refusal;  // "" when the run may go on; FOLDER stands for the folder
  } cases[] = {
      {"files of their own", [](const fs::path&) {},
       [](Options& o, const fs::path& f) {
         o.screenshot = f / "a.png";
         o.text = f / "a.txt";
         o.wav = f / "a.wav";
       },
       ""},
      {"an existing file to replace",
       [](const fs::path& f) { testing::writeFile(f / "a.png", "old"); },
       [](Options& o, const fs::path& f) { o.screenshot = f / "a.png"; }, ""},
      {"the same path twice", [](const fs::path&) {},
       [](Options& o, const fs::path& f) {
         o.wav = f / "x";
         o.screenshot = f / "x";
       },
       "--screenshot FOLDER/x and --wav FOLDER/x are the same file: give each a file of its own"},
      {"the same file by another spelling",
       [](const fs::path& f) { fs::create_directory(f / "d"); },
       [](Options& o, const fs::path& f) {
         o.screenshot = f / "x";
         o.text = f / "d" / ".." / "x";
       },
       "--screenshot FOLDER/x and --text FOLDER/d/../x are the same file: give each a file of its "
       "own"},
      {"a link to the other",
       [](const fs::path& f) {
         testing::writeFile(f / "x", "old");
         fs::create_symlink(f / "x", f / "link");
       },
       [](Options& o, const fs::path& f) {
         o.screenshot = f / "x";
         o.text = f / "link";
       },
       "--screenshot FOLDER/x and --text FOLDER/link are the same file: give each a file of its "
       "own"},
      {"a hard link to the other",
       [](const fs::path& f) {
         testing::writeFile(f / "x", "old");
         fs::create_hard_link(f / "x", f / "hard");
       },
       [](Options& o, const fs::path& f) {
         o.wav = f / "x";
         o.text = f / "hard";
       },
       "--text FOLDER/hard and --wav FOLDER/x are the same file: give each a file of its own"},
      {"the key script read", [](const fs::path& f) { testing::writeFile(f / "k", "quit\n"); },
       [](Options& o, const fs::path& f) {
         o.input = f / "k";
         o.text = f / "k";
       },
       "--input FOLDER/k and --text FOLDER/k are the same file: give each a file of its own"},
      {"a folder", [](const fs::path& f) { fs::create_directory(f / "d"); },
       [](Options& o, const fs::path& f) { o.screenshot = f / "d"; },
       "--screenshot FOLDER/d: Is a directory"},
      {"a FIFO", [](const fs::path& f) { ::mkfifo((f / "p").c_str(), 0600); },
       [](Options& o, const fs::path& f) { o.wav = f / "p"; },
       "--wav FOLDER/p: not a regular file"},
      {"a device node (a FIFO where nodes cannot be made)",
       [](const fs::path& f) {
         if (::mknod((f / "full").c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0) {
           ::mkfifo((f / "full").c_str(), 0600);
         }
       },
       [](Options& o, const fs::path& f) { o.screenshot = f / "full"; },
       "--screenshot FOLDER/full: not a regular file"},
      {"a link to nothing", [](const fs::path& f) { fs::create_symlink(f / "none", f / "l"); },
       [](Options& o, const fs::path& f) { o.record = f / "l"; },
       "--record FOLDER/l: a link to a missing file"},
      {"a name with an escape in it",
       [](const fs::path& f) { fs::create_directory(f / "\x1b[2J"); },
       [](Options& o, const fs::path& f) { o.text = f / "\x1b[2J"; },
       "--text FOLDER/\\x1b[2J: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ScratchFolder folder;
    c.setUp(folder.path());
    const std::vector<std::string> before = testing::folderState(folder.path());
    Options options;
    c.options(options, folder.path());
    const std::optional<std::string> problem = outputPathsProblem(options);
    std::string expected = c.refusal;
    for (std::size_t at; (at = expected.find("FOLDER")) != std::string::npos;) {
      expected.replace(at, 6, folder.path().string());
    }
    EXPECT_EQ(problem.value_or(""), expected);
    EXPECT_EQ(testing::folderState(folder.path()), before) << "the check touches nothing";
  }
}

}  // namespace
}  // namespace hoplark
