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
#include "hosts/web/web_recording.h"
#include "machine/machine_port.h"

namespace {

using namespace hoplark;

MachineConfig machineConfig(const Options& options, const KeyScript& script) {
  MachineConfig config;
  config.folder = "/hoplark";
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

// A replayed script plays into the game; a game of the player's own is recorded for the page to
// offer (its seed named in the configuration).
WebHostOptions hostOptions(const Options& options, KeyScript script, MachineConfig& config) {
  WebHostOptions host;
  host.classicKeys = config.classicKeys;
  if (!options.input.empty()) {
    host.script = std::move(script);
  } else {
    host.recording = pageRecording(config);
  }
  return host;
}

int play(const Options& options, KeyScript script) {
  MachineConfig config = machineConfig(options, script);
  WebHost host(hostOptions(options, std::move(script), config));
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
