// How fast the Machine runs without devices: model seconds per wall second in the two loops the
// game spends its time in.

#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine_port.h"
#include "machine/saved_rect.h"

#include <filesystem>
#include <memory>

#include "app/key_script.h"
#include "game/core/game_state.h"
#include "game/flow/sequence.h"
#include "machine/machine.h"
#include "support/scratch_folder.h"

namespace hoplark {
namespace {

// A headless Machine with nothing to play and no idle limit to reach.
struct BenchMachine {
  BenchMachine() : host(HeadlessOptions{{}, 1e9, nullptr}), machine(host, testing::testConfig()) {
    machine.openScreen();
  }
  HeadlessHost host;
  MachinePort machine;
};

void reportPace(benchmark::State& state, const MachinePort& machine, std::int64_t startMicros) {
  state.counters["model_s_per_real_s"] = benchmark::Counter(
      static_cast<double>(machine.now() - startMicros) / 1e6, benchmark::Counter::kIsRate);
}

// A key wait: the title, a record screen, the play loop standing still.
void BM_KeyWait(benchmark::State& state) {
  BenchMachine b;
  const std::int64_t start = b.machine.now();
  for (auto _ : state) benchmark::DoNotOptimize(b.machine.pollKey(true));
  reportPace(state, b.machine, start);
}
BENCHMARK(BM_KeyWait)->UseRealTime();

// One figure step: the pacing delay, the pixels under the figure put back and saved again, the
// figure drawn.
void BM_FigureStep(benchmark::State& state) {
  BenchMachine b;
  MachinePort& m = b.machine;
  SavedRect under;
  m.saveRect(152, 84, 167, 99, under);
  const std::int64_t start = m.now();
  float x = 152;
  for (auto _ : state) {
    m.emptyLoop(500);
    m.restoreRect(x, 84, under);
    x = x >= 296 ? 8 : x + 2;
    m.saveRect(x, 84, x + 15, 99, under);
    m.fillBox(x + 4, 84, x + 11, 91, 14);
    m.fillBox(x + 6, 92, x + 9, 95, 4);
    m.fillBox(x + 5, 96, x + 10, 99, 1);
  }
  reportPace(state, m, start);
}
BENCHMARK(BM_FigureStep)->UseRealTime();

// A whole game from start-up to its end, as a headless run plays it: level 1 along its route,
// the falls on level 2 that end the game, the new best's name and the title again.
// Model time per real second, and per second of the processor: the two differ by the waits for
// the disk when SCORES.DAT is written (a new best waits until the file is safely on it). With
// argument 0 the game is the first one (it writes the blank table of records before the title,
// and the new best at its end); with 1 its records are there already, and it writes once.
void BM_WholeGame(benchmark::State& state) {
  const KeyScript script = loadKeyScript(HOPLARK_BENCH_DIR "/whole_game.keys");
  std::int64_t modelMicros = 0;
  double processor = 0;
  for (auto _ : state) {
    // The folder of the game's files is made and removed outside the time taken.
    state.PauseTiming();
    auto folder = std::make_unique<testing::ScratchFolder>();
    if (state.range(0) == 1) bench::writeBlankRecords(folder->path());
    MachineConfig config = testing::testConfig();
    config.folder = folder->path();
    state.ResumeTiming();
    const double processorAtStart = bench::processorSeconds();
    HeadlessHost host(HeadlessOptions{script, 30, nullptr});
    MachinePort machine(host, config);
    Game game{machine, {}};
    try {
      runGame(game);
    } catch (const ProgramEnd&) {
    }
    modelMicros += machine.now();
    processor += bench::processorSeconds() - processorAtStart;
    state.PauseTiming();
    folder.reset();
    state.ResumeTiming();
  }
  state.counters["model_s_per_real_s"] =
      benchmark::Counter(static_cast<double>(modelMicros) / 1e6, benchmark::Counter::kIsRate);
  state.counters["model_s_per_cpu_s"] = static_cast<double>(modelMicros) / 1e6 / processor;
}
BENCHMARK(BM_WholeGame)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace hoplark
