// The include check (tools/check_layers.cmake) on a small tree of its own: every way of spelling an
// include that crosses the layers is named, and what the layers may use passes.

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

using testing::readFile;
using testing::ScratchFolder;
using testing::writeFile;

// A checkout with the real table of layers and a few headers in their folders.
class CheckLayers : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each TEST_F, so the two tests never share a tree, but the
  // rows inside one test do.
  CheckLayers() {
    const std::filesystem::path checkout = HOPLARK_SOURCE_DIR;
    std::filesystem::create_directories(tree_ / "cmake");
    // The table is the project's own, not a copy kept for the test, so a change to the layers
    // there can change which rows below should pass.
    std::filesystem::copy_file(checkout / "cmake/layers.cmake", tree_ / "cmake/layers.cmake");
    for (const char* header : {"app/message_text.h", "game/core/game_state.h", "game/flow/levels.h",
                               "game/play/moves.h", "machine/screen.h", "machine/host.h",
                               "machine/machine_port.h", "hosts/headless/headless_host.h"}) {
      // The headers need no content, as the rows only include them. app/not_there.h is left out on
      // purpose: one row includes a file that does not exist.
      std::filesystem::create_directories((tree_ / "src" / header).parent_path());
      writeFile(tree_ / "src" / header, "#pragma once\n");
    }
    writeFile(tree_ / "src/main.cpp", "int main() {}\n");
  }

  // Runs the check; its exit status is 0 when every include keeps to the layers.
  int check(const std::string& source, const std::string& text) {
    // A row may put its source in a folder that none of the headers created, such as game/extra.
    std::filesystem::create_directories((tree_ / "src" / source).parent_path());
    writeFile(tree_ / "src" / source, text);
    // The script comes from the real checkout and is pointed at the small tree by SOURCE, which
    // has to stand before -P for cmake to define it. The quotes keep a path with spaces in one
    // argument, and 2>&1 after the redirection sends both streams to the same file.
    const std::string command = std::string("'") + HOPLARK_CMAKE_COMMAND + "' -DSOURCE='" +
                                tree_.path().string() + "' -P '" + HOPLARK_SOURCE_DIR +
                                "/tools/check_layers.cmake' >'" + (tree_ / "said").string() +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    said_ = readFile(tree_ / "said");
    // std::system gives a wait status, not an exit code: an exit with 1 typically arrives as 256
    // and is unpacked to 1 here. A shell ended by a signal gives -1, which no passing row accepts
    // as 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  ScratchFolder tree_;
  // What the latest check printed, on both streams; each call replaces it, and the expectations
  // show it when they fail.
  std::string said_;
};

// One source file to write and check. In the first test an empty text stands for an include that
// can only be spelled at run time.
struct Case {
  const char* name;
  const char* source;  // under src/
  const char* text;
};

// Each row must both fail the check and have its source named in the output. The exit status alone
// would not do, since a cmake that could not be run also gives a status other than 0.
TEST_F(CheckLayers, NamesEverySpellingOfAnIncludeTheWrongWay) {
  const Case cases[] = {
      {"quotes", "game/play/moves.cpp", "#include \"app/message_text.h\"\n"},
      {"angle brackets", "game/play/moves.cpp", "#include <app/message_text.h>\n"},
      {"two spaces", "game/play/moves.cpp", "#include  <app/message_text.h>\n"},
      {"a space after the #", "game/play/moves.cpp", "# include \"app/message_text.h\"\n"},
      {"indented, tabs", "game/play/moves.cpp", "  #\tinclude\t<app/message_text.h>\n"},
      {"include_next", "game/play/moves.cpp", "#include_next <app/message_text.h>\n"},
      {"import", "game/play/moves.cpp", "#import \"app/message_text.h\"\n"},
      {"a digraph", "game/play/moves.cpp", "%:include \"app/message_text.h\"\n"},
      {"a comment inside", "game/play/moves.cpp", "# /* x */ include \"app/message_text.h\"\n"},
      {"a line continued", "game/play/moves.cpp", "#\\\ninclude \"app/message_text.h\"\n"},
      {"relative to the file", "game/play/moves.cpp", "#include \"../../app/message_text.h\"\n"},
      {"relative, not there", "game/play/moves.cpp", "#include \"../../app/not_there.h\"\n"},
      {"climbing in a root", "game/play/moves.cpp", "#include <machine/../app/message_text.h>\n"},
      {"an absolute path", "game/play/moves.cpp", ""},  // filled in below
      {"a part above", "game/play/moves.cpp", "#include \"game/flow/levels.h\"\n"},
      {"a part above, relative", "game/play/moves.cpp", "#include \"../flow/levels.h\"\n"},
      {"the host's side", "game/play/moves.cpp", "#include \"machine/machine_port.h\"\n"},
      {"the host's side, climbing", "game/core/x.cpp", "#include <game/../machine/host.h>\n"},
      {"a host", "game/play/moves.cpp", "#include \"hosts/headless/headless_host.h\"\n"},
      {"the program", "game/play/moves.cpp", "#include \"../../main.cpp\"\n"},
      {"a macro", "game/play/moves.cpp", "#define H \"app/message_text.h\"\n#include H\n"},
      {"app using the game", "app/settings.cpp", "#include \"game/core/game_state.h\"\n"},
      {"a folder in no layer", "game/extra/x.cpp", "#include <string>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    // The scratch folder's path is known only now, so the absolute include is put together here.
    if (text.empty()) text = "#include \"" + (tree_ / "src/app/message_text.h").string() + "\"\n";
    // A harmless include goes first, so the offending one is never the file's first line. For the
    // row with a folder in no layer both includes are harmless, and the folder alone must make the
    // check fail.
    EXPECT_NE(check(c.source, "#include <string>\n" + text), 0) << said_;
    EXPECT_NE(said_.find("src/" + std::string(c.source) + ":"), std::string::npos) << said_;
    // The check is given the whole tree, not one file. Left behind, game/play/moves.cpp would
    // still fail the check when the app/settings.cpp row runs, and that row's status would prove
    // nothing.
    std::filesystem::remove(tree_ / "src" / c.source);
  }
}

// The opposite side: a check that rejected everything would pass the test above but fail here.
// Sources stay in the tree between rows, which does no harm as each is expected to pass; the last
// row overwrites the constructor's main.cpp.
TEST_F(CheckLayers, PassesWhatTheLayersMayUse) {
  const Case cases[] = {
      {"its own folder", "game/play/moves.cpp", "#include \"game/play/moves.h\"\n"},
      {"beside it", "game/play/moves.cpp", "#include \"moves.h\"\n"},
      {"a part below", "game/play/moves.cpp", "#include <game/core/game_state.h>\n"},
      {"a part below, relative", "game/play/moves.cpp", "#include \"../core/game_state.h\"\n"},
      {"the Machine", "game/play/moves.cpp", "# include \"machine/screen.h\"\n"},
      {"the system's", "game/play/moves.cpp", "#include <sys/stat.h>\n#include <string>\n"},
      {"commented out", "game/play/moves.cpp",
       "// #include \"app/message_text.h\"\n/* #include <app/message_text.h> */\n"},
      {"a host using app and the Machine", "hosts/headless/headless_host.cpp",
       "#include \"app/message_text.h\"\n#include \"machine/machine_port.h\"\n"},
      {"the program using everything", "main.cpp", "#include \"game/flow/levels.h\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(check(c.source, c.text), 0) << said_;
  }
}

}  // namespace
}  // namespace hoplark
