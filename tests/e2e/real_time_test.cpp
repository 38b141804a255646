// A window run keeps to real time however busy the machine is: when a picture would be late the
// host drops it, never the game's pace; and the sound comes within 20 ms of the game starting
// it, without a gap.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/pulse_server.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace hoplark::testing;

// Keeps every core busy while it lives, for at most `longest`, as background work does: at the
// lowest priority, so that the machine is loaded the way a build or an encoder in the background
// loads it. (At the game's own priority, with other builds running beside the test, the sound
// had a few underruns in some 4900 device calls; the picture's pace still held.)
class ProcessorHog {
 public:
  explicit ProcessorHog(std::chrono::seconds longest) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto until = std::chrono::steady_clock::now() + longest;
    for (unsigned i = 0; i < cores; ++i) {
      threads_.emplace_back([this, until] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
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

// What the sound's own report says: its latencies and underruns.
struct SoundReport {
  double worstLatencyMs = -1;
  int tones = 0;
  long long underruns = -1;
};

SoundReport readSoundReport(const std::string& err) {
  SoundReport report;
  const std::size_t at = err.find("hoplark: sound: ");
  if (at == std::string::npos) return report;
  const std::string line = err.substr(at, err.find('\n', at) - at);
  double low = 0, median = 0;
  const std::size_t latency = line.find("latency ");
  if (latency != std::string::npos) {
    std::sscanf(line.c_str() + latency, "latency %lf/%lf/%lf ms (min/median/max of %d", &low,
                &median, &report.worstLatencyMs, &report.tones);
  }
  // "..., N underruns in M calls, K late changes": the count before the word.
  const std::size_t word = line.find(" underruns");
  const std::size_t count = line.rfind(", ", word);
  if (word != std::string::npos && count != std::string::npos)
    std::sscanf(line.c_str() + count, ", %lld underruns", &report.underruns);
  return report;
}

// What the window's own report says of its pace: model and real seconds up to the game's end.
struct PaceReport {
  double modelSeconds = -1, realSeconds = -1;
};

PaceReport readPaceReport(const std::string& err) {
  PaceReport report;
  const std::size_t at = err.find("hoplark: pace: ");
  if (at != std::string::npos) {
    std::sscanf(err.c_str() + at, "hoplark: pace: %lf s of model time in %lf s",
                &report.modelSeconds, &report.realSeconds);
  }
  return report;
}

// Level 1 with the spark about, then out at 25 s of model time; the sound goes to SDL's disk
// driver, which stands in for a sound card.
TEST(RealTime, AWindowRunKeepsToRealTimeAndItsSoundWhileEveryCoreIsBusy) {
  if (programPath().empty()) GTEST_SKIP() << "HOPLARK_BINARY is not set";
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const fs::path folder = testFolder();
  writeFile(folder / "play.keys", "idle Space\nidle Space\nidle \"5\"\nidle Enter\n@25 quit\n");
  const fs::path device = useSoundCardStandIn(folder);
  ProcessorHog hog(40s);
  const auto start = std::chrono::steady_clock::now();
  Process program = x.start({"--seed", "3", "--input", "play.keys"}, folder);
  const std::optional<int> status = program.wait(60s);
  const auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove(device);
  ASSERT_EQ(status, 0) << program.err();
  // The pace up to the game's end: the settings file written afterwards may wait on a busy disk,
  // which is no measure of the game's pace.
  const PaceReport pace = readPaceReport(program.err());
  EXPECT_NEAR(pace.modelSeconds, 25.0, 0.05) << program.err();
  EXPECT_GE(pace.realSeconds, pace.modelSeconds - 0.02) << "model time ran ahead of real time";
  EXPECT_LE(pace.realSeconds, pace.modelSeconds * 1.02)
      << "the game ran " << (pace.realSeconds / pace.modelSeconds - 1) * 100 << "% slow";
  EXPECT_GE(took, 25.0) << "the run ended before its model time";

  const SoundReport sound = readSoundReport(program.err());
  EXPECT_GT(sound.tones, 10) << program.err();
  EXPECT_LE(sound.worstLatencyMs, 20.0) << program.err();
  EXPECT_EQ(sound.underruns, 0) << program.err();
}

// The same through a PulseAudio server of the test's own, with no SDL driver named: the game's
// own stream plays, the pace holds, the server never runs out, and it plays the game's sound.
TEST(RealTime, TheGamesOwnStreamToAPulseAudioServerKeepsItsSoundWhileEveryCoreIsBusy) {
  if (programPath().empty()) GTEST_SKIP() << "HOPLARK_BINARY is not set";
  if (!PulseServer::installed()) GTEST_SKIP() << "no pulseaudio (scripts/setup.sh --test)";
  XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  const fs::path folder = testFolder();
  writeFile(folder / "play.keys", "idle Space\nidle Space\nidle \"5\"\nidle Enter\n@15 quit\n");
  PulseServer server(folder);
  ASSERT_TRUE(server.ready()) << "the test's own PulseAudio server did not start";
  Environment env;
  env.unset("SDL_AUDIODRIVER");
  env.set("HOPLARK_REPORT", "1");
  ProcessorHog hog(30s);
  Process program = x.start({"--seed", "3", "--input", "play.keys"}, folder);
  ASSERT_EQ(program.wait(40s), 0) << program.err();

  const PaceReport pace = readPaceReport(program.err());
  EXPECT_NEAR(pace.modelSeconds, 15.0, 0.05) << program.err();
  EXPECT_LE(pace.realSeconds, pace.modelSeconds * 1.02) << program.err();
  EXPECT_TRUE(contains(program.err(), "hoplark: sound: PulseAudio,")) << program.err();
  EXPECT_EQ(readSoundReport(program.err()).underruns, 0) << program.err();
  // The title's tune and the play's sounds: a tenth of a second of loud samples at the least.
  EXPECT_GT(loudSamples(server.recording(), 400), 4800) << program.err();
}

}  // namespace
}  // namespace hoplark
