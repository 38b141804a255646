// What stepping the game by frames costs: a whole headless game played on the caller's stack and
// stepped a frame at a time (argument 0 and 1), and one frame's hand-over to the game's thread
// and back beside the same frame waited on the caller's stack. Run the pairs side by side:
//   hoplark_bench --benchmark_filter=Stepped --benchmark_enable_random_interleaving=true

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/key_script.h"
#include "app/stepped_game.h"
#include "bench_game.h"
#include "game/core/game_state.h"
#include "game/flow/sequence.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine_port.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

double least(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}
double most(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

// Several runs of each, reported as their least, median and most.
void severalRuns(benchmark::internal::Benchmark* b) {
  b->Repetitions(7)->ReportAggregatesOnly(true);
  b->ComputeStatistics("min", least)->ComputeStatistics("max", most);
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

// Plays one whole game from start-up, on the caller's stack or a frame at a time; the frames
// granted.
std::int64_t playWholeGame(const KeyScript& script, const MachineConfig& config, bool stepped,
                           std::int64_t& modelMicros) {
  HeadlessHost host(HeadlessOptions{script, 30, nullptr});
  auto body = [&](Host& gameHost) {
    MachinePort machine(gameHost, config);
    Game game{machine, {}};
    const GameEnd end = playToEnd(game);
    modelMicros += machine.now();
    return end;
  };
  if (!stepped) {
    body(host);
    return 0;
  }
  SteppedGame game(host, body);
  std::int64_t frame = 1;
  while (!game.runUntil(MachinePort::frameTime(frame))) ++frame;
  return frame;
}

// A game whose records are there already, so that it writes SCORES.DAT once, at its end.
void BM_SteppedWholeGame(benchmark::State& state) {
  const KeyScript script = loadKeyScript(HOPLARK_BENCH_DIR "/whole_game.keys");
  std::int64_t modelMicros = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto folder = std::make_unique<testing::ScratchFolder>();
    bench::writeBlankRecords(folder->path());
    MachineConfig config = testing::testConfig();
    config.folder = folder->path();
    state.ResumeTiming();
    frames += playWholeGame(script, config, state.range(0) == 1, modelMicros);
    state.PauseTiming();
    folder.reset();
    state.ResumeTiming();
  }
  state.counters["model_s_per_real_s"] =
      benchmark::Counter(static_cast<double>(modelMicros) / 1e6, benchmark::Counter::kIsRate);
  state.counters["frames_granted"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SteppedWholeGame)->Arg(0)->Arg(1)->Apply(severalRuns);

// One frame of a game that does nothing but wait for frames: with argument 1 each is granted by
// runUntil, so the difference between the two is the hand-over to the game's thread and back.
void BM_SteppedFrame(benchmark::State& state) {
  HeadlessHost host(HeadlessOptions{{}, 1e9, nullptr});
  auto waitFrames = [](Host& gameHost) -> GameEnd {
    MachinePort machine(gameHost, testing::testConfig());
    for (;;) machine.waitFrame();
  };
  std::int64_t frame = 0;
  if (state.range(0) == 0) {
    MachinePort machine(host, testing::testConfig());
    for (auto _ : state) machine.waitFrame();
  } else {
    SteppedGame game(host, waitFrames);
    for (auto _ : state) benchmark::DoNotOptimize(game.runUntil(MachinePort::frameTime(++frame)));
  }
}
BENCHMARK(BM_SteppedFrame)->Arg(0)->Arg(1)->Apply(severalRuns)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hoplark
