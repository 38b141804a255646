// The program: the command line, a host, a Machine, the game; the dumps at exit.

#include <bit>
#include <chrono>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/sequence.h"
#include "platform/dumps.h"
#include "platform/headless/headless_host.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/sdl/sdl_host.h"
#include "platform/wav_file.h"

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

// Everything the run writes besides the score file, opened before the game starts so that a
// file that cannot be written is known at once and not after a whole game.
struct Outputs {
  WavWriter wav;
  bool wavOpen = false;
  std::ofstream recordFile;
  std::optional<KeyScriptWriter> recorder;
};

bool reportWriteFailure(const std::string& what, const std::string& path) {
  std::cerr << "hoplark: cannot write the " << what << " " << path << "\n";
  return false;
}

// Writes the dumps the options asked for; false when any of them failed.
bool writeDumps(const Options& options, Machine& machine, Outputs& out) {
  bool ok = true;
  if (!options.screenshot.empty() && !writeScreenshot(machine.screen(), options.screenshot)) {
    ok = reportWriteFailure("screenshot", options.screenshot);
  }
  if (!options.text.empty() && !writeTextDump(machine.screen(), options.text)) {
    ok = reportWriteFailure("text dump", options.text);
  }
  if (out.wavOpen && !out.wav.close()) ok = reportWriteFailure("sound file", options.wav);
  if (out.recorder) {
    out.recordFile << out.recorder->text();
    out.recordFile.close();
    if (!out.recordFile) ok = reportWriteFailure("recording", options.record);
  }
  return ok;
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

int usageError(const std::string& message) {
  std::cerr << "hoplark: " << message << "\n\n" << usageText();
  return kExitUsage;
}

bool cannotCreate(const std::string& what, const std::string& path) {
  std::cerr << "hoplark: cannot create the " << what << " " << path << "\n";
  return false;
}

MachineConfig machineConfig(const Options& options, const KeyScript& script) {
  MachineConfig config;
  config.pace = options.pace;
  config.volume = options.volume;
  // The command line first, then what a recorded script fixed, then the clock.
  config.seed = options.seed ? options.seed : script.seed;
  config.startCentis = options.startCentis  ? *options.startCentis
                       : script.startCentis ? *script.startCentis
                                            : wallClockCentis();
  return config;
}

// The window, or nothing when none opens (the reason said on stderr).
std::unique_ptr<Host> windowHost(const Options& options, KeyScript script, Outputs& out,
                                 MachineConfig& config) {
  SdlHostOptions window;
  window.scale = options.scale;
  window.fullscreen = options.fullscreen;
  window.aspect = options.aspect;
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

// Opens the output files that are written as the game goes or at its end; false (said on stderr)
// when one cannot be created.
bool openOutputs(const Options& options, Outputs& out) {
  if (!options.wav.empty()) {
    out.wavOpen = out.wav.open(options.wav);
    if (!out.wavOpen) return cannotCreate("sound file", options.wav);
  }
  if (!options.record.empty()) {
    out.recordFile.open(options.record, std::ios::binary | std::ios::trunc);
    if (!out.recordFile) return cannotCreate("recording", options.record);
  }
  return true;
}

int run(const Options& options) {
  KeyScript script;
  if (!options.input.empty()) script = loadKeyScript(options.input);
  MachineConfig config = machineConfig(options, script);

  Outputs out;
  if (!options.record.empty()) {
    // A recording names its seed, so that its replay draws the same numbers.
    if (!config.seed) config.seed = clockSeed(config.startCentis);
    out.recorder.emplace(*config.seed, config.startCentis);
  }
  std::unique_ptr<Host> host;
  if (options.headless) {
    config.synthesize = !options.wav.empty();
    host = std::make_unique<HeadlessHost>(HeadlessOptions{
        std::move(script), options.idleExitSeconds, options.wav.empty() ? nullptr : &out.wav});
  } else {
    host = windowHost(options, std::move(script), out, config);
    if (!host) return kExitFatal;
  }
  // Opened once the host stands, so that a run that cannot start leaves existing files alone.
  if (!openOutputs(options, out)) return kExitUsage;

  Machine machine(*host, config);
  Game game{machine, {}};
  return playGame(game, *host, options, out);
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
