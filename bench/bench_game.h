#pragma once
// What the benchmarks of whole games share: the processor's clock, and a
// folder that holds the records already, as every game after a player's first finds it.

#include <time.h>

#include <filesystem>

#include "game/score/score_file.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine.h"
#include "machine/machine_port.h"
#include "support/test_game.h"

namespace hoplark::bench {

inline double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The blank table of records, as a first game writes it.
inline void writeBlankRecords(const std::filesystem::path& folder) {
  HeadlessHost host(HeadlessOptions{{}, 1e9, nullptr});
  MachineConfig config = testing::testConfig();
  config.folder = folder;
  MachinePort machine(host, config);
  machine.openOutput("SCORES.DAT");
  for (const HighScoreEntry& entry : blankTable()) writeEntry(machine, entry);
  machine.closeFile();
}

}  // namespace hoplark::bench
