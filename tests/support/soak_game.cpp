#include "support/soak_game.h"

#include <exception>
#include <random>
#include <string>
#include <vector>

#include "game/flow/level_data.h"
#include "game/flow/sequence.h"
#include "machine/machine_port.h"
#include "platform/system_files.h"
#include "support/soak_scores.h"
#include "support/test_game.h"

namespace hoplark::testing {

namespace {

constexpr std::int64_t kNoonCentis = 12 * 360000;
constexpr std::int64_t kDayCentis = 24 * 360000;

// Half the router's games run as the route's own: generator seed 1 at noon, so the spark it
// dodges comes where the route expects it. Otherwise any seed and time of day (some
// just before midnight, so the clock wraps), now and then another pace or the synthesiser on.
MachineConfig machineConfig(std::mt19937& random, bool exactRoute,
                            const std::filesystem::path& folder) {
  MachineConfig config;
  config.folder = folder;
  config.files = &systemFiles();
  if (exactRoute) {
    config.seed = 1;
    config.startCentis = kNoonCentis;
    return config;
  }
  config.seed = static_cast<std::uint32_t>(random());
  config.startCentis =
      random() % 10 == 0 ? kDayCentis - 1 - random() % 6000 : random() % kDayCentis;
  const auto pace = random() % 20;
  if (pace == 0) config.pace = 0.5;
  if (pace == 1) config.pace = 2;
  if (random() % 20 == 0) {
    config.synthesize = true;
    config.volume = static_cast<int>(random() % 101);
  }
  return config;
}

// Runs the game to its end; a stop by a service is a finding.
int runWhole(Game& game, const MachinePort& machine, SoakWatch& watch) {
  try {
    runGame(game);
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const FatalError& error) {
    watch.fail(machine.now(), std::string("the game stopped with \"") + error.what() + "\"");
  } catch (const std::exception& error) {
    watch.fail(machine.now(), std::string("the game threw: ") + error.what());
  }
  return kExitFatal;
}

// The ending, told by what it left: the farewell on row 12, the dark green of colour 2 after the
// game-over flash, or the won screen seen on the way; exactly one of them, and the state to match.
std::optional<Ending> endingOf(const MachinePort& m, const GameState& s, const SoakHost& host,
                               const SoakWatch& watch, std::vector<std::string>& faults) {
  const std::string dump = m.screen().textDump();
  const bool farewell = textRow(dump, 12).find("Buh-Bye!") != std::string_view::npos;
  const bool darkGreen = m.screen().paletteEntry(2) == Rgb6{0, 32, 0};
  const bool wonScreen = host.sawWonScreen();
  if (farewell + darkGreen + wonScreen != 1) {
    faults.push_back("no single ending: farewell " + std::to_string(farewell) +
                     ", game-over colours " + std::to_string(darkGreen) + ", won screen " +
                     std::to_string(wonScreen));
    return std::nullopt;
  }
  const bool records = dump.find("High Scores") != std::string::npos;
  if (farewell) {
    if (s.lastKey != "\x1b") faults.push_back("the farewell without Esc");
    return Ending::Quit;
  }
  // A refused name or a long one can scroll the record screen's title away.
  if (!records && !host.sawNamePrompt()) {
    faults.push_back("the game ended off the record screen:\n" + dump);
  }
  if (darkGreen) {
    if (s.lives > 0) faults.push_back("game over with lives left");
    return Ending::GameOver;
  }
  if (watch.levelsCleared() + watch.levelsSkipped() != kLevelCount ||
      s.level.dataCursor != kLevelDataItems) {
    faults.push_back("won without all " + std::to_string(kLevelCount) + " levels done");
  }
  return Ending::Won;
}

SoakProfile drawProfile(std::mt19937& random) {
  constexpr SoakProfile kByWeight[] = {
      SoakProfile::Wanderer, SoakProfile::Wanderer, SoakProfile::Wanderer, SoakProfile::Skipper,
      SoakProfile::Skipper,  SoakProfile::Skipper,  SoakProfile::Quitter,  SoakProfile::Quitter,
      SoakProfile::Router,   SoakProfile::Router};
  return kByWeight[random() % std::size(kByWeight)];
}

}  // namespace

std::string_view endingName(Ending ending) {
  switch (ending) {
    case Ending::Won:
      return "won";
    case Ending::GameOver:
      return "game over";
    case Ending::Quit:
      return "quit";
  }
  return "?";
}

SoakGameResult playSoakGame(std::uint32_t seed, const std::filesystem::path& folder,
                            const SoakOptions& options) {
  std::mt19937 random(seed ^ 0x9e3779b9u);
  SoakGameResult result;
  result.seed = seed;
  result.profile = options.profile.value_or(drawProfile(random));
  const bool exactRoute = result.profile == SoakProfile::Router && random() % 2 == 0;
  std::optional<std::string> before;
  if (exactRoute) {
    clearFolder(folder);  // the route starts with no SCORES.DAT
  } else {
    before = prepareScores(folder, random);
  }

  SoakPlayer player(seed, result.profile);
  SoakWatch watch;
  SoakHost host(player, watch, options.limits);
  // A game that reads and writes only its own files should report nothing.
  std::vector<std::string> reports;
  MachinePort machine(host, keepingReports(machineConfig(random, exactRoute, folder), reports));
  Game game{machine, {}};
  host.attach(game.s);
  const int status = runWhole(game, machine, watch);

  std::vector<std::string> faults;
  if (status != kExitEnded && status != kExitFatal) {
    faults.push_back("exit status " + std::to_string(status));
  }
  for (const std::string& line : reports) faults.push_back("the game reported: " + line);
  if (status == kExitEnded) result.ending = endingOf(machine, game.s, host, watch, faults);
  const bool wroteRecord = host.sawNamePrompt() && result.ending != Ending::Quit;
  for (std::string& fault :
       scoreFileFaults(folder, wroteRecord ? &game.s.highScores : nullptr, before)) {
    faults.push_back(std::move(fault));
  }
  for (const std::string& fault : faults) watch.fail(machine.now(), fault);

  result.leftAtLimit = host.leftAtLimit();
  result.recordSet = wroteRecord;
  result.exactRoute = exactRoute;
  result.modelMicros = machine.now();
  result.levelsCleared = watch.levelsCleared();
  result.levelsSkipped = watch.levelsSkipped();
  result.livesLost = watch.livesLost();
  result.checks = watch.checks();
  result.restChecks = watch.restChecks();
  result.playKeys = host.playKeys();
  result.score = game.s.score;
  result.findings = watch.findings();
  return result;
}

}  // namespace hoplark::testing
