// The program: the command line and the settings file, a host, a Machine, the game; the dumps
// at exit.

#include <bit>
#include <chrono>
#include <ctime>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/leak_checks.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/output_paths.h"
#include "app/outputs.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "app/time_of_day.h"
#include "app/user_data.h"
#include "game/core/game_state.h"
#include "game/flow/level_data.h"
#include "game/flow/sequence.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/sdl_host.h"
#include "machine/machine.h"
#include "machine/machine_port.h"

namespace {

using namespace hoplark;

// The seed the game draws from its clock at start-up, so that a recording can name it.
std::uint32_t clockSeed(std::int64_t startCentis) {
  struct StillHost : Host {
    void sync(MachinePort&, SyncPoint) override {}
  } host;
  MachineConfig config;
  config.startCentis = startCentis;
  return std::bit_cast<std::uint32_t>(MachinePort(host, config).secondsSinceMidnight());
}

// Runs the game to its end; the status it ended with.
int playGame(MachinePort& machine, Host& host, const Options& options, int practiceLevel,
             Outputs& out) {
  Game game{machine, {}};
  game.s.practiceLevel = practiceLevel;
  auto [status, fatalMessage] = playToEnd(game);
  host.ended();
  if (fatalMessage) sayOnStderr(*fatalMessage);
  if (!writeDumps(options, machine, out)) status = kExitFatal;
  if (fatalMessage) host.showFatal(machine, *fatalMessage);
  return status;
}

// What a run is besides its options: the practice level (0 for a whole game), from the command
// line or the replayed script, and the folder of the records.
struct RunPlan {
  int practiceLevel = 0;
  std::filesystem::path folder = ".";
};

// Opens the outputs and plays; the exit status.
int play(Host& host, const MachineConfig& config, const Options& options, const RunPlan& plan,
         Outputs& out) {
  // Opened once the host stands, so that a run that cannot start leaves existing files alone.
  if (!openOutputs(options, out)) return kExitUsage;
  MachinePort machine(host, config);
  return playGame(machine, host, options, plan.practiceLevel, out);
}

int usageError(const std::string& message) {
  sayOnStderr(message);
  std::cerr << "\n" << usageText(kLevelCount);
  return kExitUsage;
}

MachineConfig machineConfig(const Options& options, const KeyScript& script,
                            const Settings& settings, const RunPlan& plan) {
  MachineConfig config;
  config.pace = options.pace;
  config.volume = settings.volume;
  config.classicKeys = settings.classicKeys;
  config.speakerFilter = settings.speakerFilter;
  config.folder = plan.folder;
  config.report = sayOnStderr;
  // The command line first, then what a recorded script fixed, then the clock.
  config.seed = options.seed ? options.seed : script.seed;
  config.startCentis = options.startCentis  ? *options.startCentis
                       : script.startCentis ? *script.startCentis
                                            : wallClockCentis();
  return config;
}

// A recording names its seed, so that its replay draws the same numbers, and its key layout,
// so that its keys mean the same.
void startRecording(const Options& options, MachineConfig& config, const RunPlan& plan,
                    Outputs& out) {
  if (options.record.empty()) return;
  if (!config.seed) config.seed = clockSeed(config.startCentis);
  out.recorder.emplace(*config.seed, config.startCentis, config.classicKeys,
                       plan.practiceLevel > 0 ? std::optional(plan.practiceLevel) : std::nullopt);
}

WindowShape shapeOf(const WindowState& state) {
  return {{state.width, state.height}, state.fullscreen};
}

// The window, or nothing when none opens (the reason said on stderr).
std::unique_ptr<SdlHost> windowHost(const Options& options, const Settings& settings,
                                    const RunPlan& plan, KeyScript script, Outputs& out,
                                    MachineConfig& config) {
  SdlHostOptions window;
  if (plan.practiceLevel > 0) {
    window.title += " - practice game from level " + std::to_string(plan.practiceLevel);
  }
  window.pictureFolder = plan.folder;
  window.scale = options.scale.value_or(kDefaultScale);
  if (settings.window) {
    window.windowWidth = settings.window->width;
    window.windowHeight = settings.window->height;
  }
  window.fullscreen = settings.fullscreen;
  window.aspect = settings.aspect;
  window.integerScale = settings.integerScale;
  window.renderer = settings.renderer;
  window.sound = !options.mute;
  window.bindings = KeyBindings(settings.classicKeys, settings.keyBindings);
  if (!options.input.empty()) window.script = std::move(script);
  window.recorder = out.recorder ? &*out.recorder : nullptr;
  window.wav = options.wav.empty() ? nullptr : &out.wav;
  try {
    auto host = std::make_unique<SdlHost>(std::move(window));
    keepDisplayLibrariesForTheLeakCheck();
    config.synthesize = !options.wav.empty() || host->soundOpen();
    return host;
  } catch (const SdlHostError& error) {
    sayOnStderr(error.what());
    return nullptr;
  }
}

// Without a window: no settings file, so that the run depends on its command line alone; the
// speaker plain unless asked for, so that its sound files stay the same.
int runHeadless(const Options& options, const RunPlan& plan, KeyScript script) {
  Settings defaults;
  defaults.speakerFilter = false;
  const Settings settings = settingsForRun(defaults, options, script.classicKeys);
  MachineConfig config = machineConfig(options, script, settings, plan);
  config.synthesize = !options.wav.empty();
  Outputs out;
  HeadlessHost host(HeadlessOptions{std::move(script), options.idleExitSeconds,
                                    options.wav.empty() ? nullptr : &out.wav});
  if (plan.practiceLevel > 0) {
    sayOnStderr("a practice game from level " + std::to_string(plan.practiceLevel) +
                "; no record is written");
  }
  return play(host, config, options, plan, out);
}

// In a window: the settings file gives what the command line does not, and keeps what the
// player changed in the window.
int runInWindow(const Options& options, const RunPlan& plan, KeyScript script) {
  const SettingsFile file = SettingsFile::open();
  const Settings settings = settingsForRun(file.settings(), options, script.classicKeys);
  MachineConfig config = machineConfig(options, script, settings, plan);
  Outputs out;
  startRecording(options, config, plan, out);
  const std::unique_ptr<SdlHost> host =
      windowHost(options, settings, plan, std::move(script), out, config);
  if (!host) return kExitFatal;
  const WindowShape atStart = shapeOf(host->windowState());
  const int status = play(*host, config, options, plan, out);
  file.save(settingsToKeep(file.settings(), atStart, shapeOf(host->windowState())));
  return status;
}

// The practice level from the command line, else from a replayed practice game; the folder of
// the records, made when missing. Nothing when the folder cannot be used (said on stderr).
std::optional<RunPlan> planRun(const Options& options, const KeyScript& script) {
  RunPlan plan;
  if (options.practiceLevel) {
    plan.practiceLevel = *options.practiceLevel;
  } else if (script.practiceLevel) {
    checkPracticeLevel(*script.practiceLevel, kLevelCount, options.input + ": level");
    plan.practiceLevel = *script.practiceLevel;
  }
  if (options.userData) {
    PreparedFolder folder = userDataFromEnvironment();
    if (!folder.error.empty()) {
      sayOnStderr(folder.error + "; the records would not be kept");
      return std::nullopt;
    }
    plan.folder = std::move(folder.path);
  }
  return plan;
}

int run(const Options& options) {
  KeyScript script;
  if (!options.input.empty()) script = loadKeyScript(options.input);
  const std::optional<RunPlan> plan = planRun(options, script);
  if (!plan) return kExitFatal;
  return options.headless ? runHeadless(options, *plan, std::move(script))
                          : runInWindow(options, *plan, std::move(script));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  try {
    options = parseOptions(args);
    if (options.practiceLevel) checkPracticeLevel(*options.practiceLevel, kLevelCount);
  } catch (const OptionsError& error) {
    return usageError(error.what());
  }
  if (options.help) {
    std::cout << usageText(kLevelCount);
    return kExitEnded;
  }
  if (options.version) {
    std::cout << versionText() << "\n";
    return kExitEnded;
  }
  if (const std::optional<std::string> problem = outputPathsProblem(options)) {
    sayOnStderr(*problem);
    return kExitUsage;
  }
  try {
    return run(options);
  } catch (const KeyScriptError& error) {
    sayOnStderr(error.what());
    return kExitUsage;
  } catch (const OptionsError& error) {
    sayOnStderr(error.what());
    return kExitUsage;
  }
}
