// End to end: the program against files and inputs set to turn it against the player. Each case
// sets a folder up (links, FIFOs and device nodes made there, never the system's), runs the
// program and compares what the folder holds before and after.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/folder_state.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;
using State = std::vector<std::string>;

// What the folder holds, leaving out the program's own output files that the tests keep there.
State stateOf(const fs::path& folder) {
  // Each line starts with the entry's name and a space, so the text before the first space
  // decides. "x.err file ..." gives "x.err" and is dropped, while a line without a space is taken
  // whole.
  State state = folderState(folder);
  std::erase_if(state, [](const std::string& line) {
    const std::string name = line.substr(0, line.find(' '));
    return name.ends_with(".out") || name.ends_with(".err");
  });
  return state;
}

// A character device of endless zeros in the folder, or a FIFO where nodes cannot be made.
void makeZeroDevice(const fs::path& path) {
  // Making a device node usually needs privileges, so an ordinary user gets the FIFO. Neither is a
  // regular file, so the cases that expect "not a regular file" hold for both.
  if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0) ::mkfifo(path.c_str(), 0600);
}

// One row of the headless table. `setUp` prepares the folder before its state is recorded, so
// whatever it makes there counts as part of what the run must leave alone.
struct HeadlessAttack {
  const char* name;
  std::function<void(const fs::path&)> setUp;
  std::vector<std::string> args;
  // 2 where the run is refused, 3 where it reaches the record screen and the idle limit ends it.
  // An unreadable SCORES.DAT is not itself the cause of the 3, since the same report comes with
  // status 0 when a script quits the game.
  int status;
  std::string said;  // a part of standard error
  State after;       // empty: the folder as it was
};

// Past the title to the record screen, where the run waits until the idle limit ends it.
const std::vector<std::string> kToTheRecords = {"--input", "go.keys", "--idle-exit", "1"};

// Each row runs in a folder of its own and is checked three ways: the exit status, a part of
// standard error, and the folder's state before and after. The state catches damage that a correct
// message alone would not show, such as a file emptied before the refusal.
TEST(FileSafety, HeadlessRunsRefuseWhatCannotBeKeptAndLeaveItAsItIs) {
  NEED_PROGRAM();
  const HeadlessAttack cases[] = {
      {"a screenshot into an empty folder",
       [](const fs::path& f) { fs::create_directory(f / "d"); },
       {"--screenshot", "d"},
       2,
       "hoplark: --screenshot d: Is a directory",
       {}},
      {"a screenshot into a device node",
       [](const fs::path& f) { makeZeroDevice(f / "dev"); },
       {"--screenshot", "dev"},
       2,
       "hoplark: --screenshot dev: not a regular file",
       {}},
      {"a text dump through a link to a device node",
       [](const fs::path& f) {
         // The link's target is relative, so it resolves against the folder that holds the link,
         // whatever the current folder of the test is.
         makeZeroDevice(f / "dev");
         fs::create_symlink("dev", f / "link");
       },
       {"--text", "link"},
       2,
       "hoplark: --text link: not a regular file",
       {}},
      {"one new file for the sound and the screenshot",
       [](const fs::path&) {},
       {"--wav", "x", "--screenshot", "x"},
       2,
       "hoplark: --screenshot x and --wav x are the same file: give each a file of its own",
       {}},
      {"one old file for the screenshot and the text dump by two names",
       [](const fs::path& f) {
         // A hard link gives one file two names of equal standing. Comparing the paths "x" and "y"
         // finds no match and there is no link to follow; only the identity of the file shows that
         // both outputs would land in it.
         writeFile(f / "x", "old");
         fs::create_hard_link(f / "x", f / "y");
       },
       {"--screenshot", "x", "--text", "y"},
       2,
       "are the same file",
       {}},
      {"a key script that never ends",
       [](const fs::path& f) { makeZeroDevice(f / "zero"); },
       {"--input", "zero"},
       2,
       "zero: cannot read the key script: ",
       {}},
      {"a key script with terminal escapes in it",
       [](const fs::path& f) { writeFile(f / "evil.keys", "@1 \x1b]0;owned\x07\x1b[2J\n"); },
       {"--input", "evil.keys"},
       2,
       "hoplark: evil.keys:1: unknown key '\\x1b]0;owned\\x07\\x1b[2J'\n",
       {}},
      {"SCORES.DAT a FIFO: not waited on, not written over",
       [](const fs::path& f) { ::mkfifo((f / "SCORES.DAT").c_str(), 0600); },
       kToTheRecords,
       3,
       "hoplark: the high scores cannot be read (SCORES.DAT: not a regular file); a blank table "
       "is shown\n",
       {}},
      {"SCORES.DAT a link to endless zeros",
       [](const fs::path& f) {
         makeZeroDevice(f / "zero");
         fs::create_symlink("zero", f / "SCORES.DAT");
       },
       kToTheRecords,
       3,
       "(SCORES.DAT: not a regular file); a blank table is shown",
       {}},
      {"SCORES.DAT with a 2 MB line is read in bounded memory",
       [](const fs::path& f) {
         // 2 << 20 is 2,097,152 bytes of 'x' with no line end, followed by a plausible score line.
         // The expected message counts one entry as unreadable and 14 as missing, which makes up
         // the 15.
         writeFile(f / "SCORES.DAT", std::string(2 << 20, 'x') + "\r\n 900 \r\n");
       },
       kToTheRecords,
       3,
       "SCORES.DAT: not one of the 15 entries can be read (1 could not be read, 14 are missing)",
       {}},
      {"a text dump over the records",
       [](const fs::path& f) { writeFile(f / "SCORES.DAT", "old"); },
       {"--text", "SCORES.DAT"},
       2,
       "hoplark: --text SCORES.DAT would replace the records SCORES.DAT: give it a file of its "
       "own\n",
       {}},
      {"a sound file over the records kept in the data folder",
       [](const fs::path& f) {
         // With --user-data the records are kept under data/hoplark, so that copy has to be
         // protected here. The hard link gives it a harmless-looking name in the current folder.
         fs::create_directories(f / "data" / "hoplark");
         writeFile(f / "data" / "hoplark" / "SCORES.DAT", "old");
         fs::create_hard_link(f / "data" / "hoplark" / "SCORES.DAT", f / "s.wav");
       },
       {"--user-data", "--wav", "s.wav"},
       2,
       "hoplark: --wav s.wav would replace the records ",
       {}},
      {"a key script's dumps in the home folder and the folder above",
       [](const fs::path& f) {
         writeFile(f / ".bashrc", "mine");
         // This replaces the default go.keys that the loop wrote. The first dump names an absolute
         // path and the second climbs out of the folder; the expected message is the one about the
         // first.
         writeFile(f / "go.keys",
                   "@1 text " + (f / ".bashrc").string() + "\n@2 screenshot ../victim.txt\n");
       },
       {"--input", "go.keys"},
       2,
       "/.bashrc: a key script writes only new files in the current folder, named without a "
       "folder",
       {}},
      {"a key script's dump over the records",
       [](const fs::path& f) {
         writeFile(f / "SCORES.DAT", "old");
         // The dump stands on the second line, which is why the message names go.keys:2.
         writeFile(f / "go.keys", "idle Space\nidle text SCORES.DAT\n");
       },
       {"--input", "go.keys"},
       2,
       "hoplark: go.keys:2: text SCORES.DAT: a file stands there already, and a key script "
       "writes only new files of its own",
       {}},
      {"a key script's dump over itself",
       [](const fs::path& f) { writeFile(f / "go.keys", "@1 screenshot go.keys\n"); },
       {"--input", "go.keys"},
       2,
       "hoplark: go.keys:1: screenshot go.keys: a file stands there already",
       {}},
      {"a key script's dump on the sound file",
       [](const fs::path& f) { writeFile(f / "go.keys", "@1 text s.wav\n"); },
       {"--input", "go.keys", "--wav", "s.wav"},
       2,
       "hoplark: --wav s.wav and go.keys:1: text s.wav are the same file",
       {}},
      {"a text dump into a missing folder, refused before the game",
       [](const fs::path&) {},
       {"--text", "nodir/x"},
       2,
       "hoplark: --text nodir/x: its folder: No such file or directory\n",
       {}},
      {"a screenshot into a missing folder, refused before the game",
       [](const fs::path&) {},
       {"--screenshot", "nodir/x"},
       2,
       "hoplark: --screenshot nodir/x: its folder: No such file or directory\n",
       {}},
      {"a sound file name that leaves no room for its temporary name",
       [](const fs::path&) {},
       {"--wav", std::string(240, 'w')},
       2,
       "...: a name longer than 233 bytes leaves no room for the temporary file written beside "
       "it\n",
       {}},
  };
  for (const HeadlessAttack& c : cases) {
    SCOPED_TRACE(c.name);
    // `c` must stay a reference into the array, as its address gives the row number: the third row
    // yields 2 and the folder suffix ".2". With a copy the subtraction would mean nothing.
    const fs::path folder = testFolder("." + std::to_string(&c - cases));
    // Written before `setUp` so that a case can put its own script in its place; the cases that
    // use kToTheRecords rely on this one.
    writeFile(folder / "go.keys", "idle Space\n");
    c.setUp(folder);
    // Taken after `setUp` and before the run, so that a difference can only come from the run.
    const State before = stateOf(folder);
    std::vector<std::string> args{"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = runProgram(args, folder);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_TRUE(contains(o.err, c.said)) << o.err;
    EXPECT_EQ(o.err.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
    EXPECT_EQ(stateOf(folder), c.after.empty() ? before : c.after);
  }
}

// Opens the window, closes it as a window manager does; what the run said on standard error.
std::string windowRun(const XSession& x, const fs::path& folder) {
  // googletest's ASSERT macros need a function that returns void, so a missing window is recorded
  // with EXPECT and the close is guarded. Standard error is returned only after the wait, when the
  // program can add nothing more to it.
  Process game = x.start({"--mute"}, folder);
  const std::optional<unsigned long> window = x.findWindow(game);
  EXPECT_TRUE(window.has_value()) << game.err();
  if (window) x.closeWindow(*window);
  EXPECT_EQ(game.wait(), 0) << game.err();
  return game.err();
}

// One row of the window table. `setUp` gets two folders because a link in the settings folder can
// lead out of it, and damage at the far end must be noticed too.
struct SettingsAttack {
  const char* name;
  std::function<void(const fs::path& settingsFolder, const fs::path& elsewhere)> setUp;
  std::string said;
  // The file that is rewritten (in the settings folder or elsewhere) and a part of its new
  // text; none: both folders stay as they were.
  std::string rewritten, holds;
};

// Both folders are recorded before the window run and compared after it. A row that names a
// rewritten file allows a change to that one entry and no other.
TEST(FileSafety, WindowRunsRewriteOnlyASettingsFileTheyRead) {
  NEED_WINDOW(x);
  // A lambda in the table holds this by reference, so it has to outlive the rows.
  const std::string good = "# mine\nvolume = 40\n";
  const SettingsAttack cases[] = {
      {"hoplark.ini a FIFO: the window opens, nothing waits on it or replaces it",
       [](const fs::path& s, const fs::path&) { ::mkfifo((s / "hoplark.ini").c_str(), 0600); },
       "hoplark.ini: not a regular file; using the defaults, and the file is left as it is", "",
       ""},
      {"larger than a settings file",
       [](const fs::path& s, const fs::path&) {
         // 11 + 70,000 + 1 bytes make 70,012, above the limit of 65,536. The first line is a valid
         // setting, so a reader that merely stopped at the limit would accept it instead of
         // falling back to the defaults.
         writeFile(s / "hoplark.ini", "volume = 5\n" + std::string(70000, '#') + "\n");
       },
       "larger than 65536 bytes, not a settings file; using the defaults, and the file is left "
       "as it is",
       "", ""},
      {"a binary file",
       [](const fs::path& s, const fs::path&) {
         // The length of 10 is given because the text ends in NUL bytes, which would otherwise cut
         // it short. The literal is split after \x7f because the E that follows is a hex digit and
         // would be read as part of the escape.
         writeFile(s / "hoplark.ini", std::string("\x7f"
                                                  "ELF\x02\x01\x01\0\0\0",
                                                  10));
       },
       "not text, not a settings file", "", ""},
      {"a link to a file elsewhere that is no settings file",
       [](const fs::path& s, const fs::path& e) {
         writeFile(e / "notes", std::string(70000, 'n'));
         fs::create_symlink(e / "notes", s / "hoplark.ini");
       },
       "not a settings file", "", ""},
      {"a link to nothing: nothing is made at its end",
       [](const fs::path& s, const fs::path& e) {
         // The target is deliberately never made. A program that wrote through the link would
         // create none.ini, and the comparison of the other folder would show it.
         fs::create_symlink(e / "none.ini", s / "hoplark.ini");
       },
       "are a link to nothing; using the defaults, and the link is left as it is", "", ""},
      {"a link to a settings file: it is rewritten there and stays linked",
       [&good](const fs::path& s, const fs::path& e) {
         // The text has no window line, so finding "window = auto" after it proves a rewrite, and
         // "# mine" proves that the player's comment survived it.
         writeFile(e / "real.ini", good);
         fs::create_symlink(e / "real.ini", s / "hoplark.ini");
       },
       "", "real.ini", "# mine\nvolume = 40\nwindow = auto\n"},
      {"a damaged line is kept, commented out",
       [](const fs::path& s, const fs::path&) { writeFile(s / "hoplark.ini", "volume = loud\n"); },
       "hoplark.ini:1: volume \"loud\" is not a whole number from 0 to 100; using the default",
       "hoplark.ini", "\n# volume = loud\nvolume = 100\n"},
  };
  for (const SettingsAttack& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testFolder("." + std::to_string(&c - cases));
    const fs::path settings = folder / "hoplark";
    const ScratchFolder elsewhere;
    // Must come before `setUp`, which writes straight into this folder.
    fs::create_directories(settings);
    c.setUp(settings, elsewhere.path());
    const State before = stateOf(settings), elsewhereBefore = stateOf(elsewhere.path());
    const std::string said = windowRun(x, folder);
    EXPECT_TRUE(contains(said, c.said)) << said;
    // At most one line end means at most one message, so a problem is not reported twice.
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
    // Turns a recorded state into the one expected after the run. It works on a copy and is called
    // once for each folder; the folder without the rewritten file gets its state back unchanged.
    // For real.ini that is the settings folder, so hoplark.ini there must still be the same link.
    const auto expected = [&](State state, const fs::path& in) {
      if (c.rewritten.empty() || !fs::exists(in / c.rewritten)) return state;
      for (std::string& line : state) {
        // Only the entry of a regular file is swapped for its present state, so its new content
        // passes the comparison and is checked through `holds` instead. An added, removed or
        // otherwise changed entry still fails.
        if (line.starts_with(c.rewritten + " file ")) line = entryState(in / c.rewritten);
      }
      EXPECT_TRUE(contains(readFile(in / c.rewritten), c.holds)) << readFile(in / c.rewritten);
      return state;
    };
    EXPECT_EQ(stateOf(settings), expected(before, settings));
    EXPECT_EQ(stateOf(elsewhere.path()), expected(elsewhereBefore, elsewhere.path()));
  }
}

// A window run's outputs never replace the records or the settings file it reads, by path or
// link; the run is refused before a window opens, so that none is needed.
TEST(FileSafety, WindowRunsKeepTheRecordsAndTheSettingsFromEveryOutput) {
  NEED_PROGRAM();
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {"a recording on the settings",
       {"--record", "hoplark/hoplark.ini"},
       "would replace the settings "},
      {"a text dump through a link to the settings",
       {"--text", "link"},
       "hoplark: --text link would replace the settings "},
      {"a recording over the records through a link",
       {"--record", "rec.keys"},
       "hoplark: --record rec.keys would replace the records SCORES.DAT: give it a file of its "
       "own\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testFolder("." + std::to_string(&c - cases));
    fs::create_directories(folder / "hoplark");
    // All rows share this layout: "link" leads to the settings and "rec.keys" to the records, both
    // by relative targets. Writing through either would change a file that the state comparison
    // covers.
    writeFile(folder / "hoplark" / "hoplark.ini", "volume = 40\n");
    fs::create_symlink("hoplark/hoplark.ini", folder / "link");
    writeFile(folder / "SCORES.DAT", "old");
    fs::create_symlink("SCORES.DAT", folder / "rec.keys");
    const State before = stateOf(folder);
    // The rows pass no --headless, so the refusal tested is that of a window run.
    const Outcome o = runProgram(c.args, folder, false);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_TRUE(contains(o.err, c.said)) << o.err;
    EXPECT_EQ(stateOf(folder), before);
  }
}

// A hang-up ends a window run as SIGTERM and SIGINT do: exit 0, the settings saved, SCORES.DAT
// whole.
TEST(FileSafety, EndingSignalsEndAWindowRunCleanly) {
  NEED_WINDOW(x);
  // The signal's number names the folder, which keeps the three runs apart: each starts without
  // settings or records.
  for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    const fs::path folder = testFolder("." + std::to_string(signal));
    Process game = x.start({"--mute"}, folder);
    ASSERT_TRUE(x.findWindow(game).has_value()) << game.err();
    // Gives the run time to get going after its window appears, so that the signal meets it in
    // play rather than while it is opening.
    std::this_thread::sleep_for(300ms);
    ::kill(game.pid(), signal);
    // A process killed by the signal's default action does not exit with 0, so this shows that the
    // program handled the signal and ended by itself.
    EXPECT_EQ(game.wait(), 0) << game.err();
    // No settings file was there at the start, so the run must have made both the folder and the
    // file, with the default volume.
    EXPECT_TRUE(contains(readFile(folder / "hoplark" / "hoplark.ini"), "volume = 100"));
    // The run need not have written any records, so a missing file is accepted; one that exists
    // must have its full 285 bytes, which a write cut off midway would not.
    if (fs::exists(folder / "SCORES.DAT")) {
      EXPECT_EQ(readFile(folder / "SCORES.DAT").size(), 285u);
    }
    // Searches subfolders as well, because the settings are written in hoplark/ and the records
    // beside it. Only the last part of each path is tested, so the name of the test folder itself
    // cannot match.
    EXPECT_EQ(
        std::count_if(fs::recursive_directory_iterator(folder), fs::recursive_directory_iterator(),
                      [](const fs::directory_entry& e) {
                        return contains(e.path().filename().string(), ".hoplark-");
                      }),
        0)
        << "no temporary file is left";
  }
}

}  // namespace
}  // namespace hoplark
