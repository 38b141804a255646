// The game in a browser page: the page's query as a command line, made into one run as every
// entry point makes it (app/run_config.h), the browser host, a Machine, the game. SCORES.DAT
// lives in the folder /hoplark, which the page fills from the browser's storage before the game
// starts and keeps there as the game writes it. Messages go to the page's console and status
// line.

#include <exception>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/run_config.h"
#include "app/time_of_day.h"
#include "game/core/game_state.h"
#include "game/flow/level_data.h"
#include "game/flow/sequence.h"
#include "hosts/web/page_messages.h"
#include "hosts/web/web_host.h"
#include "hosts/web/web_recording.h"
#include "machine/machine_port.h"
#include "platform/system_files.h"

namespace {

using namespace hoplark;

// The page keeps no settings of its own yet: the defaults, under what its query says.
RunConfig pageRun(const Options& options, const KeyScript& script, const Messages& messages) {
  RunInputs in;
  in.entry = Entry::Page;
  in.options = options;
  in.recording = headerOf(script);
  in.wallClockCentis = wallClockCentis();
  in.levels = kLevelCount;
  in.home = "/hoplark";
  in.messages = messages;
  // The browser toolchain's files, POSIX's, of which the page keeps /hoplark in its storage. No
  // signal ends a page, so it chooses no cleanup of temporary names.
  in.files = &systemFiles();
  return runConfig(in);
}

// A replayed script plays into the game; a game of the player's own is recorded for the page to
// offer (its seed named in the configuration).
WebHostOptions hostOptions(const Options& options, KeyScript script, const MachineConfig& config,
                           const Messages& messages) {
  WebHostOptions host;
  host.classicKeys = config.classicKeys;
  host.messages = messages;
  if (!options.input.empty()) {
    host.script = std::move(script);
  } else {
    host.recording = pageRecording(config);
  }
  return host;
}

int play(const Options& options, KeyScript script, const Messages& messages) {
  RunConfig run = pageRun(options, script, messages);
  if (options.input.empty()) nameSeedForRecording(run.machine);
  WebHost host(hostOptions(options, std::move(script), run.machine, messages));
  MachinePort machine(host, run.machine);
  Game game{machine, {}};
  game.s.practiceLevel = run.practiceLevel;
  const auto [status, fatalMessage] = playToEnd(game);
  if (fatalMessage) {
    messages.say(*fatalMessage);
    host.showFatal(machine, *fatalMessage);
  }
  host.finish(status);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const Messages messages(lineOnPage);
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const Options options = parseOptions(args);
    KeyScript script;
    if (!options.input.empty()) script = loadKeyScript(options.input);
    return play(options, std::move(script), messages);
  } catch (const OptionsError& error) {
    messages.say(error.what());
  } catch (const KeyScriptError& error) {
    messages.say(error.what());
  }
  return kExitUsage;
}
