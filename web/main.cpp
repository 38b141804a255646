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

int play(const Options& options, KeyScript script, const Messages& messages) {
  const RunConfig run = pageRun(options, script, messages);
  WebHostOptions hostOptions;
  if (!options.input.empty()) hostOptions.script = std::move(script);
  WebHost host(std::move(hostOptions));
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
