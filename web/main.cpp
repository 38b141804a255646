// The game in a browser page: the page's settings as a command line, the browser host, a
// Machine, the game. SCORES.DAT lives in the folder /hoplark, which the page fills from the
// browser's storage before the game starts and keeps there as the game writes it.

#include <chrono>
#include <ctime>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/sequence.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/web/web_host.h"

namespace {

using namespace hoplark;

// The time of day on the page's clock, in 1/100 s since local midnight.
std::int64_t wallClockCentis() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100LL + millis % 1000 / 10;
}

MachineConfig machineConfig(const Options& options, const KeyScript& script) {
  MachineConfig config;
  config.folder = "/hoplark";
  config.synthesize = true;
  config.volume = options.mute ? 0 : options.volume.value_or(100);
  config.classicKeys = options.classicKeys.value_or(script.classicKeys.value_or(false));
  config.seed = options.seed ? options.seed : script.seed;
  config.startCentis = options.startCentis  ? *options.startCentis
                       : script.startCentis ? *script.startCentis
                                            : wallClockCentis();
  return config;
}

int play(const Options& options, KeyScript script) {
  const MachineConfig config = machineConfig(options, script);
  WebHostOptions hostOptions;
  if (!options.input.empty()) hostOptions.script = std::move(script);
  WebHost host(std::move(hostOptions));
  Machine machine(host, config);
  Game game{machine, {}};
  int status = kExitEnded;
  try {
    runGame(game);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const FatalError& error) {
    status = kExitFatal;
    std::cerr << "hoplark: " << error.what() << "\n";
    host.showFatal(machine, error.what());
  }
  host.finish(status);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const Options options = parseOptions(args);
    KeyScript script;
    if (!options.input.empty()) script = loadKeyScript(options.input);
    return play(options, std::move(script));
  } catch (const OptionsError& error) {
    std::cerr << "hoplark: " << error.what() << "\n";
  } catch (const KeyScriptError& error) {
    std::cerr << "hoplark: " << error.what() << "\n";
  }
  return kExitUsage;
}
