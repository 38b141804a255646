// The game in a browser page: the page's settings as a command line, the browser host, a
// Machine, the game. SCORES.DAT lives in the folder /hoplark, which the page fills from the
// browser's storage before the game starts and keeps there as the game writes it.

#include <exception>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/time_of_day.h"
#include "game/core/game_state.h"
#include "game/flow/sequence.h"
#include "hosts/web/web_host.h"
#include "machine/machine_port.h"
#include "platform/system_files.h"

namespace {

using namespace hoplark;

MachineConfig machineConfig(const Options& options, const KeyScript& script) {
  MachineConfig config;
  config.folder = "/hoplark";
  // The browser toolchain's files, POSIX's, of which the page keeps /hoplark in its storage. No
  // signal ends a page, so it chooses no cleanup of temporary names.
  config.files = &systemFiles();
  config.synthesize = true;
  config.report = sayOnStderr;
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
  MachinePort machine(host, config);
  Game game{machine, {}};
  const auto [status, fatalMessage] = playToEnd(game);
  if (fatalMessage) {
    sayOnStderr(*fatalMessage);
    host.showFatal(machine, *fatalMessage);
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
    sayOnStderr(error.what());
  } catch (const KeyScriptError& error) {
    sayOnStderr(error.what());
  }
  return kExitUsage;
}
