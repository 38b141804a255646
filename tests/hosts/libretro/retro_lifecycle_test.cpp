// The core's life in one process: loaded, run, reset, unloaded and loaded again, its library
// closed and opened again, leaving no thread and no open file behind (under AddressSanitizer in
// ./scripts/test.sh, with no leak and no report either); a front end without a save folder.

#include <dirent.h>
#include <gtest/gtest.h>
#include <libretro.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "hosts/libretro/retro_frontend.h"
#include "support/files.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using testing::RetroFrontend;

const fs::path kCore = HOPLARK_LIBRETRO_CORE;

// The entries of a folder of /proc/self: the process's threads or its open files.
int entries(const char* folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(CoreLifecycle, LoadRunResetUnloadAHundredTimesLeavesNothingRunningOrOpen) {
  const testing::ScratchFolder saves;
  const int threads = entries("/proc/self/task"), files = entries("/proc/self/fd");
  for (int round = 0; round < 100; ++round) {
    // Every tenth round the library is closed and opened again, the other rounds keep it.
    RetroFrontend frontend(kCore, saves.path());
    for (int again = 0; again < (round % 10 == 0 ? 1 : 2); ++again) {
      ASSERT_TRUE(frontend.load());
      for (int frame = 0; frame < 3; ++frame) frontend.run({{true, RETROK_SPACE, ' ', 0}});
      frontend.reset();
      frontend.run();
      frontend.unload();
    }
  }
  EXPECT_EQ(entries("/proc/self/task"), threads) << "a thread of the game is left running";
  EXPECT_EQ(entries("/proc/self/fd"), files) << "a file is left open";
}

TEST(CoreLifecycle, DeclaresWhatAFrontEndNeedsBeforeAGame) {
  RetroFrontend frontend(kCore, std::nullopt);
  EXPECT_TRUE(frontend.noGameSupported());
  EXPECT_NEAR(frontend.fps(), 70.086, 1e-9);
  EXPECT_EQ(frontend.sampleRate(), 48000u);
  EXPECT_EQ(frontend.optionKeys(),
            (std::vector<std::string>{"hoplark_keys", "hoplark_speaker_filter", "hoplark_pace"}));
  ASSERT_TRUE(frontend.load());
  EXPECT_EQ(frontend.padNames().at(RETRO_DEVICE_ID_JOYPAD_Y), "Jump left");
  EXPECT_EQ(frontend.padNames().at(RETRO_DEVICE_ID_JOYPAD_A), "Jump right");
  EXPECT_EQ(frontend.serializeSize(), std::size_t{2} << 20);
}

// Without a save folder the game keeps no records and says so once, and writes nowhere else.
TEST(CoreLifecycle, AFrontEndWithoutASaveFolderGetsAGameThatKeepsNoRecords) {
  const testing::ScratchFolder here;
  const fs::path before = fs::current_path();
  fs::current_path(here.path());
  {
    RetroFrontend frontend(kCore, std::nullopt);
    ASSERT_TRUE(frontend.load());
    for (int frame = 0; frame < 200; ++frame) frontend.run();
    int said = 0;
    for (const std::string& line : frontend.log()) {
      said += line ==
              "hoplark: the front end gives no save folder: the table of records is not "
              "kept";
    }
    EXPECT_EQ(said, 1);
  }
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(here.path()));
}

// A state that is not this core's, or damaged, is refused with a line in the log, and the game
// goes on.
TEST(CoreLifecycle, AForeignOrDamagedStateIsRefusedAndTheGameGoesOn) {
  const testing::ScratchFolder saves;
  RetroFrontend frontend(kCore, saves.path());
  ASSERT_TRUE(frontend.load());
  for (int frame = 0; frame < 10; ++frame) frontend.run();
  std::vector<std::uint8_t> state = frontend.serialize();
  ASSERT_FALSE(state.empty());
  std::vector<std::uint8_t> foreign(state.size(), 0xAB);
  EXPECT_FALSE(frontend.unserialize(foreign));
  std::vector<std::uint8_t> badKeys = state;
  const std::string text(state.begin(), state.end());
  const std::string noKey = "@1 frobnicate\n";  // a line of the recording that names no key
  std::copy(noKey.begin(), noKey.end(), badKeys.begin() + static_cast<long>(text.find('\0')));
  EXPECT_FALSE(frontend.unserialize(badKeys));
  state[7] = 'X';
  EXPECT_FALSE(frontend.unserialize(state));
  EXPECT_EQ(frontend.log().back(), "hoplark: not a saved state of this core");
  frontend.run();
  const std::vector<std::uint8_t> after = frontend.serialize();
  EXPECT_NE(std::string(after.begin(), after.end()).find("\nframe 11\n"), std::string::npos)
      << "the game that ran goes on";
}

// The core options make the game's configuration: its state, which is the game's recording, says
// the layout and the pace, and the filter.
TEST(CoreLifecycle, TheCoreOptionsMakeTheGame) {
  const testing::ScratchFolder saves;
  RetroFrontend frontend(
      kCore, saves.path(),
      {{"hoplark_keys", "classic"}, {"hoplark_speaker_filter", "disabled"}, {"hoplark_pace", "2"}});
  ASSERT_TRUE(frontend.load());
  frontend.run();
  const std::vector<std::uint8_t> state = frontend.serialize();
  const std::string text(state.begin(), state.end());
  for (const char* line : {"\nkeys classic\n", "\npace 2\n", "\nfilter off\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// A content that is no key script is refused, the line that is wrong named in the log.
TEST(CoreLifecycle, AContentThatIsNoKeyScriptIsRefused) {
  const testing::ScratchFolder saves;
  RetroFrontend frontend(kCore, saves.path());
  EXPECT_FALSE(frontend.load(std::string("seed 1\n@1 Space\n@2 frobnicate\n")));
  ASSERT_FALSE(frontend.log().empty());
  EXPECT_EQ(frontend.log().back(), "hoplark: test.keys:3: unknown key 'frobnicate'");
  EXPECT_FALSE(frontend.load(std::string((std::size_t{16} << 20) + 1, '#')));
  EXPECT_TRUE(frontend.load(std::string("seed 1\n@1 Space\n")));
}

}  // namespace
}  // namespace hoplark
