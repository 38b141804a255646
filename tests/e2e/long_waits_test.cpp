// End to end: a key script's long wait in which nothing happens costs no more than a short one,
// whether the game waits on a timer or for a key.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/files.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace hoplark::testing;

TEST(LongWaits, PassInOneStepHeadless) {
  NEED_PROGRAM();
  const struct {
    const char* name;
    const char* script;
  } cases[] = {
      {"years on the title", "@100000000 quit\n"},
      {"the longest wait a script can name", "@999999999 quit\n"},
      {"long waits at the game's key waits", "idle Space\n@100000000 Esc\n@200000000 quit\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = testFolder();
    writeFile(folder / "wait.keys", c.script);
    const auto start = std::chrono::steady_clock::now();
    const Outcome run = runProgram({"--headless", "--input", "wait.keys"}, folder, false);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 0) << run.err;
    // Walked frame by frame these took 15 s and more; in one step, a small part of a second.
    EXPECT_LT(took, std::chrono::seconds(3));
  }
}

}  // namespace
}  // namespace hoplark
