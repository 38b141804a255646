#include "app/run_config.h"

#include <bit>
#include <string>
#include <utility>

#include "machine/machine_port.h"

namespace hoplark {

namespace {

// The seed the game draws from its clock at start-up, so that a recording can name it.
std::uint32_t clockSeed(std::int64_t startCentis) {
  struct StillHost : Host {
    void sync(MachinePort&, SyncPoint) override {}
  } host;
  MachineConfig config;
  config.startCentis = startCentis;
  return std::bit_cast<std::uint32_t>(MachinePort(host, config).secondsSinceMidnight());
}

// The settings of the run: a headless run's are the defaults with the speaker plain.
Settings settingsOf(const RunInputs& in) {
  Settings base = in.settings;
  if (in.entry == Entry::Headless) {
    base = Settings{};
    base.speakerFilter = false;
  }
  return settingsForRun(std::move(base), in.options, in.recording.classicKeys);
}

// The practice level from the command line, else from a replayed practice game.
int practiceLevel(const RunInputs& in) {
  const Options& options = in.options;
  if (options.practiceLevel) {
    checkPracticeLevel(*options.practiceLevel, in.levels);
    return *options.practiceLevel;
  }
  if (!in.recording.practiceLevel) return 0;
  checkPracticeLevel(*in.recording.practiceLevel, in.levels, options.input + ": level");
  return *in.recording.practiceLevel;
}

MachineConfig machineConfig(const RunInputs& in, const Settings& settings) {
  const Options& options = in.options;
  MachineConfig config;
  config.pace = options.pace;
  config.volume = settings.mute ? 0 : settings.volume;
  config.classicKeys = settings.classicKeys;
  config.speakerFilter = settings.speakerFilter;
  // No folder when the environment names none for --user-data: the entry point then refuses the
  // run, so that no record is written elsewhere.
  config.folder = !options.userData ? in.home
                  : in.userData     ? in.userData->lexically_normal()
                                    : std::filesystem::path();
  config.synthesize = !options.wav.empty() || in.entry == Entry::Page || in.entry == Entry::Core;
  config.report = in.messages.channel();
  config.files = in.files;
  // The command line first, then what a recorded script fixed, then the clock.
  config.seed = options.seed ? options.seed : in.recording.seed;
  config.startCentis = options.startCentis        ? *options.startCentis
                       : in.recording.startCentis ? *in.recording.startCentis
                                                  : in.wallClockCentis;
  if (!options.record.empty()) nameSeedForRecording(config);
  return config;
}

WindowConfig windowConfig(const Options& options, const Settings& settings, int practiceLevel,
                          const std::filesystem::path& folder) {
  WindowConfig window;
  if (practiceLevel > 0) {
    window.title += " - practice game from level " + std::to_string(practiceLevel);
  }
  window.scale = options.scale.value_or(kDefaultScale);
  window.size = settings.window;
  window.fullscreen = settings.fullscreen;
  window.maximised = settings.maximised;
  window.aspect = settings.aspect;
  window.integerScale = settings.integerScale;
  window.renderer = settings.renderer;
  window.sound = !options.mute;
  window.bindings = KeyBindings(settings.classicKeys, settings.keyBindings);
  window.pictureFolder = folder;
  window.settings = settings;
  return window;
}

}  // namespace

void nameSeedForRecording(MachineConfig& config) {
  if (!config.seed) config.seed = clockSeed(config.startCentis);
}

RecordingHeader headerOf(const KeyScript& script) {
  return {script.seed, script.startCentis, script.classicKeys, script.practiceLevel};
}

RunConfig runConfig(const RunInputs& inputs) {
  RunConfig run;
  run.practiceLevel = practiceLevel(inputs);
  const Settings settings = settingsOf(inputs);
  run.machine = machineConfig(inputs, settings);
  const bool ownPictures = inputs.options.userData && inputs.pictures;
  run.window = windowConfig(inputs.options, settings, run.practiceLevel,
                            ownPictures ? *inputs.pictures : run.machine.folder);
  run.idleExitSeconds = inputs.options.idleExitSeconds;
  return run;
}

}  // namespace hoplark
