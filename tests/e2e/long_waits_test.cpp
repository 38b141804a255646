// End to end: a key script's long wait in which nothing happens costs no more than a short one,
// whether the game waits on a timer or for a key.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>

#include "support/files.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace hoplark::testing;

// The processor time of the children this process has waited for: what a run cost, which a
// machine busy with other work does not stretch as it stretches the time on the clock.
std::chrono::microseconds childrenProcessorTime() {
  rusage use{};
  getrusage(RUSAGE_CHILDREN, &use);
  const auto micros = [](const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
  };
  return micros(use.ru_utime) + micros(use.ru_stime);
}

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
    const auto before = childrenProcessorTime();
    const Outcome run = runProgram({"--headless", "--input", "wait.keys"}, folder, false);
    const auto took = childrenProcessorTime() - before;
    EXPECT_EQ(run.status, 0) << run.err;
    // Walked count by count these took 15 s and more; passed between frames in one step, under
    // a second of processor time.
    EXPECT_LT(took, std::chrono::seconds(3));
  }
}

}  // namespace
}  // namespace hoplark
