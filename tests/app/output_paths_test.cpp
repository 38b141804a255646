// The files a run is told to write, checked before it starts: what each path leads to, and two
// names for one file by path, link or hard link; the game's own files kept from every output; a
// key script's own dumps kept to new files in the current folder.

#include "app/output_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "support/files.h"
#include "support/folder_state.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;

// Sets up files, links and folders, asks outputPathsProblem about a set of options and compares
// the whole refusal, an empty one meaning that the run may go on. Each case has a new scratch
// folder, whose state must be the same after the check as before. The first test gives paths
// within the folder and options alone. The second works from inside the folder and adds the game's
// kept files and a parsed key script. FOLDER stands in the expected texts for a path known only at
// run time.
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
         // Neither name exists yet, so there is no file to compare; the two are the same only once
         // the ".." is resolved. The folder d is made first so that this path can be followed.
         o.text = f / "d" / ".." / "x";
       },
       "--screenshot FOLDER/x and --text FOLDER/d/../x are the same file: give each a file of its "
       "own"},
      {"a link to the other",
       [](const fs::path& f) {
         testing::writeFile(f / "x", "old");
         // The names differ, but following the link leads to x.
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
         // A hard link has nothing to follow, and the two resolved paths stay different. That they
         // are one file shows only in the file's own identity.
         fs::create_hard_link(f / "x", f / "hard");
       },
       [](Options& o, const fs::path& f) {
         o.wav = f / "x";
         o.text = f / "hard";
       },
       "--text FOLDER/hard and --wav FOLDER/x are the same file: give each a file of its own"},
      {"the key script read", [](const fs::path& f) { testing::writeFile(f / "k", "quit\n"); },
       [](Options& o, const fs::path& f) {
         // The script is merely read, yet it takes part in the comparison, because the text dump
         // would replace it.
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
         // Making a device node commonly needs rights that the test's user lacks. A FIFO then
         // takes its place under the same name, and as the refusal for both is "not a regular
         // file", the expected text holds either way.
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
    // Runs before the state is recorded, so what the case itself makes is not taken for a change
    // by the check.
    c.setUp(folder.path());
    const std::vector<std::string> before = testing::folderState(folder.path());
    Options options;
    c.options(options, folder.path());
    const std::optional<std::string> problem = outputPathsProblem(options);
    std::string expected = c.refusal;
    // Replaces until none is left, as a refusal can name the folder twice. The folder's own path
    // must not contain the word, or the loop would go on finding it.
    for (std::size_t at; (at = expected.find("FOLDER")) != std::string::npos;) {
      expected.replace(at, 6, folder.path().string());
    }
    // No problem becomes an empty text, which matches the empty refusal of a case that may go on.
    EXPECT_EQ(problem.value_or(""), expected);
    EXPECT_EQ(testing::folderState(folder.path()), before) << "the check touches nothing";
  }
}

// FOLDER in the text made the folder's path.
std::string inFolder(std::string text, const fs::path& folder) {
  // Used on scripts, options and refusals alike, so all three name the same folder: "@1 text
  // FOLDER/new.txt" becomes a whole path before the script is parsed.
  for (std::size_t at; (at = text.find("FOLDER")) != std::string::npos;) {
    text.replace(at, 6, folder.string());
  }
  return text;
}

// The current folder made this one while it stands: a key script's dumps are named from there.
class WorkingIn {
 public:
  // The old folder is stored by the initialiser, before the body changes it; read any later, it
  // would be the new one.
  explicit WorkingIn(const fs::path& folder) : before_(fs::current_path()) {
    fs::current_path(folder);
  }
  // Goes back even when a case leaves its round early.
  ~WorkingIn() { fs::current_path(before_); }
  // A copy would change the folder back a second time, at the end of its own life.
  WorkingIn(const WorkingIn&) = delete;
  WorkingIn& operator=(const WorkingIn&) = delete;

 private:
  fs::path before_;
};

TEST(OutputPaths, KeepsTheGamesFilesAndAKeyScriptsDumpsApartAndChecksEachFolder) {
  // 240 bytes fit the usual limit of 255 for a file name but pass the 233 that leave room for the
  // temporary name. In the refusals the name is cut after 200 characters.
  const std::string longName(240, 'n');
  const struct {
    const char* name;
    std::function<void(const fs::path&)> setUp;
    std::function<void(Options&)> options;  // the key script is go.keys in the folder
    // The first case names b.txt at two moments and may go on: a script may write again to a new
    // file of its own.
    std::string script;                     // of go.keys
    std::string refusal;                    // "" when the run may go on; FOLDER as above
  } cases[] = {
      {"dumps and a script's new files of their own", [](const fs::path&) {},
       [](Options& o) { o.text = "a.txt"; }, "@1 text b.txt\n@2 screenshot b.png\n@3 text b.txt\n",
       ""},
      {"the records by their path", [](const fs::path&) {},
       [](Options& o) { o.text = "FOLDER/SCORES.DAT"; }, "",
       "--text FOLDER/SCORES.DAT would replace the records FOLDER/SCORES.DAT: give it a file of "
       "its own"},
      {"the records through a link",
       [](const fs::path& f) {
         testing::writeFile(f / "SCORES.DAT", "old");
         // The link's target is relative and is resolved from the folder that holds the link.
         fs::create_symlink("SCORES.DAT", f / "link");
       },
       [](Options& o) { o.record = "link"; }, "",
       "--record link would replace the records FOLDER/SCORES.DAT: give it a file of its own"},
      {"the settings by a hard link",
       [](const fs::path& f) {
         testing::writeFile(f / "hoplark.ini", "volume = 5\n");
         // The hard link has a name of its own, so comparing paths would not reveal that writing
         // to it changes the settings.
         fs::create_hard_link(f / "hoplark.ini", f / "hard");
       },
       [](Options& o) { o.wav = "hard"; }, "",
       "--wav hard would replace the settings FOLDER/hoplark.ini: give it a file of its own"},
      {"a dump in a folder that is not there", [](const fs::path&) {},
       [](Options& o) { o.screenshot = "nodir/x.png"; }, "",
       "--screenshot nodir/x.png: its folder: No such file or directory"},
      {"a dump whose temporary name would be too long", [](const fs::path&) {},
       [&](Options& o) { o.wav = longName; }, "",
       "--wav " + longName.substr(0, 200) +
           "...: a name longer than 233 bytes leaves no room for the temporary file written "
           "beside it"},
      {"a script's dump in the folder above", [](const fs::path&) {}, [](Options&) {},
       "idle Space\n+1 screenshot ../victim.png\n",
       "go.keys:2: screenshot ../victim.png: a key script writes only new files in the current "
       "folder, named without a folder"},
      {"a script's dump by a whole path", [](const fs::path&) {}, [](Options&) {},
       "@1 text FOLDER/new.txt\n",
       "go.keys:1: text FOLDER/new.txt: a key script writes only new files in the current "
       "folder, named without a folder"},
      {"a script's dump over an existing file",
       [](const fs::path& f) { testing::writeFile(f / "notes", "mine"); }, [](Options&) {},
       "@1 text notes\n",
       "go.keys:1: text notes: a file stands there already, and a key script writes only new "
       "files of its own"},
      {"a script's dump through a link to nothing",
       [](const fs::path& f) { fs::create_symlink(f / "none", f / "l"); }, [](Options&) {},
       "@1 screenshot l\n",
       "go.keys:1: screenshot l: a file stands there already, and a key script writes only new "
       "files of its own"},
      {"a script's dump over the script itself", [](const fs::path&) {}, [](Options&) {},
       "@1 text go.keys\n",
       "go.keys:1: text go.keys: a file stands there already, and a key script writes only new "
       "files of its own"},
      {"a script's dump on the sound file's new name", [](const fs::path&) {},
       [](Options& o) { o.wav = "s.wav"; }, "@1 text s.wav\n",
       "--wav s.wav and go.keys:1: text s.wav are the same file: give each a file of its own"},
      {"a script's dump on the records not made yet", [](const fs::path&) {}, [](Options&) {},
       "@1 text SCORES.DAT\n",
       "go.keys:1: text SCORES.DAT would replace the records FOLDER/SCORES.DAT: give it a file "
       "of its own"},
      {"a script's dump whose temporary name would be too long", [](const fs::path&) {},
       [](Options&) {}, "@1 text " + longName + "\n",
       "go.keys:1: text " + longName.substr(0, 200) +
           "...: a name longer than 233 bytes leaves no room for the temporary file written "
           "beside it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const testing::ScratchFolder folder;
    // Links in the folder's path are resolved first, so that the options, the script, the kept
    // files and the expected refusal all use one spelling of it.
    const fs::path f = fs::canonical(folder.path());
    // The script has to stand as a real file before the check: one case has it dump over go.keys
    // itself and expects to hear that a file stands there already.
    testing::writeFile(f / "go.keys", inFolder(c.script, f));
    c.setUp(f);
    // Declared after `folder`, so it is destroyed first, and the old current folder is back before
    // the scratch folder's destructor runs.
    const WorkingIn here(f);
    const std::vector<std::string> before = testing::folderState(f);
    Options options;
    // Set before the case's own options, which add to it.
    options.input = "go.keys";
    c.options(options);
    // Of the options, the text dump alone is given with FOLDER in these cases, so no other needs
    // the replacement.
    options.text = inFolder(options.text, f);
    // Neither file has to exist: the case of the records not made yet is refused by the path
    // alone.
    const KeptFiles kept{f / "SCORES.DAT", f / "hoplark.ini"};
    // The name given here heads the script's refusals together with the line: the dump on the
    // second line of its script is reported as "go.keys:2:".
    const KeyScript script = parseKeyScript(inFolder(c.script, f), "go.keys");
    EXPECT_EQ(outputPathsProblem(options, kept, script).value_or(""), inFolder(c.refusal, f));
    EXPECT_EQ(testing::folderState(f), before) << "the check touches nothing";
  }
}

}  // namespace
}  // namespace hoplark
