// A window run keeps to real time however busy the machine is: when a picture would be late the
// host drops it, never the game's pace.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;

// Keeps every core busy while it lives, for at most `longest`.
class ProcessorHog {
 public:
  explicit ProcessorHog(std::chrono::seconds longest) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto until = std::chrono::steady_clock::now() + longest;
    for (unsigned i = 0; i < cores; ++i) {
      threads_.emplace_back([this, until] {
        std::uint64_t n = 0;
        while (!stop_.load(std::memory_order_relaxed)) {
          for (int k = 0; k < 100000; ++k) n = n * 6364136223846793005ULL + 1442695040888963407ULL;
          if (std::chrono::steady_clock::now() > until) break;
        }
        sink_.fetch_add(n, std::memory_order_relaxed);
      });
    }
  }
  ~ProcessorHog() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }
  ProcessorHog(const ProcessorHog&) = delete;
  ProcessorHog& operator=(const ProcessorHog&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> sink_{0};
  std::vector<std::thread> threads_;
};

TEST(RealTime, AWindowRunKeepsToRealTimeWhileEveryCoreIsBusy) {
  if (programPath().empty()) GTEST_SKIP() << "HOPLARK_BINARY is not set";
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const fs::path folder = testFolder();
  // Level 1 with the spark about, then out at 25 s of model time.
  writeFile(folder / "play.keys", "idle Space\nidle Space\nidle \"5\"\nidle Enter\n@25 quit\n");
  ProcessorHog hog(40s);
  const auto start = std::chrono::steady_clock::now();
  Process program = x.start({"--mute", "--seed", "3", "--input", "play.keys"}, folder);
  const std::optional<int> status = program.wait(60s);
  const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(status, 0) << program.err();
  EXPECT_GE(took, 25.0) << "model time ran ahead of real time";
  EXPECT_LE(took, 25.5) << "the game ran " << (took / 25 - 1) * 100 << "% slow";
}

}  // namespace
}  // namespace hoplark
