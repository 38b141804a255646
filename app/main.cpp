// The program: the command line and the settings file, a host, a Machine, the game; the dumps
// at exit.

#include <bit>
#include <chrono>
#include <ctime>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/sequence.h"
#include "outputs.h"
#include "platform/headless/headless_host.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/sdl/sdl_host.h"
#include "platform/settings.h"
#include "settings_file.h"

namespace {

using namespace hoplark;

// The time of day on the wall clock, in 1/100 s since local midnight. The one reading of the
// wall clock: the game itself sees only model time.
std::int64_t wallClockCentis() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto centis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000 /
      10;
  return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100LL + centis;
}

// The seed the game draws from its clock at start-up, so that a recording can name it.
std::uint32_t clockSeed(std::int64_t startCentis) {
  struct StillHost : Host {
    void sync(Machine&, SyncPoint) override {}
  } host;
  MachineConfig config;
  config.startCentis = startCentis;
  return std::bit_cast<std::uint32_t>(Machine(host, config).secondsSinceMidnight());
}

// Runs the game to its end; the status it ended with.
int playGame(Game& game, Host& host, const Options& options, Outputs& out) {
  int status = kExitEnded;
  std::optional<std::string> fatalMessage;
  try {
    runGame(game);
  } catch (const ProgramEnd& end) {
    status = end.status;
  } catch (const FatalError& error) {
    status = kExitFatal;
    fatalMessage = error.what();
  } catch (const std::exception& error) {
    status = kExitFatal;
    fatalMessage = std::string("internal error: ") + error.what();
  }
  if (fatalMessage) std::cerr << "hoplark: " << *fatalMessage << "\n";
  if (!writeDumps(options, game.m, out)) status = kExitFatal;
  if (fatalMessage) host.showFatal(game.m, *fatalMessage);
  return status;
}

// Opens the outputs and plays; the exit status.
int play(Host& host, const MachineConfig& config, const Options& options, Outputs& out) {
  // Opened once the host stands, so that a run that cannot start leaves existing files alone.
  if (!openOutputs(options, out)) return kExitUsage;
  Machine machine(host, config);
  Game game{machine, {}};
  return playGame(game, host, options, out);
}

int usageError(const std::string& message) {
  std::cerr << "hoplark: " << message << "\n\n" << usageText();
  return kExitUsage;
}

MachineConfig machineConfig(const Options& options, const KeyScript& script,
                            const Settings& settings) {
  MachineConfig config;
  config.pace = options.pace;
  config.volume = settings.volume;
  config.classicKeys = settings.classicKeys;
  // The command line first, then what a recorded script fixed, then the clock.
  config.seed = options.seed ? options.seed : script.seed;
  config.startCentis = options.startCentis  ? *options.startCentis
                       : script.startCentis ? *script.startCentis
                                            : wallClockCentis();
  return config;
}

// A recording names its seed, so that its replay draws the same numbers, and its key layout,
// so that its keys mean the same.
void startRecording(const Options& options, MachineConfig& config, Outputs& out) {
  if (options.record.empty()) return;
  if (!config.seed) config.seed = clockSeed(config.startCentis);
  out.recorder.emplace(*config.seed, config.startCentis, config.classicKeys);
}

WindowShape shapeOf(const WindowState& state) {
  return {{state.width, state.height}, state.fullscreen};
}

// The window, or nothing when none opens (the reason said on stderr).
std::unique_ptr<SdlHost> windowHost(const Options& options, const Settings& settings,
                                    KeyScript script, Outputs& out, MachineConfig& config) {
  SdlHostOptions window;
  window.scale = options.scale.value_or(kDefaultScale);
  if (settings.window) {
    window.windowWidth = settings.window->width;
    window.windowHeight = settings.window->height;
  }
  window.fullscreen = settings.fullscreen;
  window.aspect = settings.aspect;
  window.renderer = settings.renderer;
  window.sound = !options.mute;
  if (!options.input.empty()) window.script = std::move(script);
  window.recorder = out.recorder ? &*out.recorder : nullptr;
  window.wav = options.wav.empty() ? nullptr : &out.wav;
  try {
    auto host = std::make_unique<SdlHost>(std::move(window));
    config.synthesize = !options.wav.empty() || host->soundOpen();
    return host;
  } catch (const SdlHostError& error) {
    std::cerr << "hoplark: " << error.what() << "\n";
    return nullptr;
  }
}

// Without a window: no settings file, so that the run depends on its command line alone.
int runHeadless(const Options& options, KeyScript script) {
  const Settings settings = settingsForRun({}, options, script.classicKeys);
  MachineConfig config = machineConfig(options, script, settings);
  config.synthesize = !options.wav.empty();
  Outputs out;
  HeadlessHost host(HeadlessOptions{std::move(script), options.idleExitSeconds,
                                    options.wav.empty() ? nullptr : &out.wav});
  return play(host, config, options, out);
}

// In a window: the settings file gives what the command line does not, and keeps what the
// player changed in the window.
int runInWindow(const Options& options, KeyScript script) {
  const SettingsFile file = SettingsFile::open();
  const Settings settings = settingsForRun(file.settings(), options, script.classicKeys);
  MachineConfig config = machineConfig(options, script, settings);
  Outputs out;
  startRecording(options, config, out);
  const std::unique_ptr<SdlHost> host =
      windowHost(options, settings, std::move(script), out, config);
  if (!host) return kExitFatal;
  const WindowShape atStart = shapeOf(host->windowState());
  const int status = play(*host, config, options, out);
  file.save(settingsToKeep(file.settings(), atStart, shapeOf(host->windowState())));
  return status;
}

int run(const Options& options) {
  KeyScript script;
  if (!options.input.empty()) script = loadKeyScript(options.input);
  return options.headless ? runHeadless(options, std::move(script))
                          : runInWindow(options, std::move(script));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  Options options;
  try {
    options = parseOptions(args);
  } catch (const OptionsError& error) {
    return usageError(error.what());
  }
  if (options.help) {
    std::cout << usageText();
    return kExitEnded;
  }
  try {
    return run(options);
  } catch (const KeyScriptError& error) {
    std::cerr << "hoplark: " << error.what() << "\n";
    return kExitUsage;
  }
}
