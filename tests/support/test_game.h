#pragma once
// A game on a headless Machine for tests: a key script (or none), a fixed start time and seed.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/key_script.h"
#include "game/core/game_state.h"
#include "game/flow/sequence.h"
#include "hosts/headless/headless_host.h"
#include "machine/machine_port.h"
#include "platform/system_files.h"

namespace hoplark::testing {

inline MachineConfig testConfig(const std::filesystem::path& folder = ".") {
  MachineConfig config;
  config.startCentis = 12 * 360000;  // noon
  config.seed = 1;
  config.folder = folder;
  config.files = &systemFiles();
  return config;
}

// The game's messages kept in `reports`, unless the config sends them elsewhere.
inline MachineConfig keepingReports(MachineConfig config, std::vector<std::string>& reports) {
  if (!config.report) {
    config.report = [&reports](std::string_view message) { reports.emplace_back(message); };
  }
  return config;
}

struct TestGame {
  explicit TestGame(const std::string& script = "", MachineConfig config = testConfig(),
                    double idleExitSeconds = 30)
      : host(HeadlessOptions{parseKeyScript(script, "test script"), idleExitSeconds, nullptr}),
        machine(host, keepingReports(std::move(config), reports)),
        game{machine, {}} {}
  TestGame(const TestGame&) = delete;
  TestGame& operator=(const TestGame&) = delete;

  // Runs the whole game from start-up; returns the exit status.
  int run() {
    try {
      runGame(game);
    } catch (const ProgramEnd& end) {
      return end.status;
    } catch (const FatalError& error) {
      fatalMessage = error.what();
      return kExitFatal;
    }
  }

  // Runs any part of the game; returns the exit status, or -1 when `part` returned.
  template <typename Part>
  int runPart(Part&& part) {
    try {
      part(game);
    } catch (const ProgramEnd& end) {
      return end.status;
    } catch (const FatalError& error) {
      fatalMessage = error.what();
      return kExitFatal;
    }
    return -1;
  }

  // Presses the keys of a text with every lock and shift off, as a script's keys are pressed.
  void type(std::string_view text) {
    for (char c : text) {
      if (auto press = keyPressFor(PcKey{PcKey::Kind::Char, c, 0}, {})) {
        machine.keyboard().press(*press);
      }
    }
  }

  GameState& s() { return game.s; }

  std::vector<std::string> reports;  // what the game reported, one message each
  HeadlessHost host;
  MachinePort machine;
  Game game;
  std::string fatalMessage;
};

// Fills the playfield from rows of text, the first given row becoming `firstRow`.
inline void loadRows(Playfield& field, const std::vector<std::string>& rows, int firstRow = 1) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    field.setRow(firstRow + static_cast<int>(i), rows[i]);
  }
}

}  // namespace hoplark::testing
