// The program: the command line, the settings file and a replayed recording made into one run
// (app/run_config.h), a host, a Machine, the game; the dumps at exit. Its messages go to
// standard error.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
#include "app/pictures_folder.h"
#include "app/play_again.h"
#include "app/run_config.h"
#include "app/settings.h"
#include "app/settings_file.h"
#include "app/time_of_day.h"
#include "app/user_data.h"
#include "beside_program.h"
#include "game/core/game_state.h"
#include "game/flow/level_data.h"
#include "game/flow/sequence.h"
#include "game/score/score_file.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window_host.h"
#include "icon_picture.h"
#include "machine/machine.h"
#include "machine/machine_port.h"
#include "platform/command_line.h"
#include "platform/fatal_notice.h"
#include "platform/pinned_folder_files.h"
#include "platform/regular_file.h"
#include "platform/standard_streams.h"
#include "platform/system_files.h"
#include "platform/temporary_cleanup.h"
#include "window_module.h"

namespace {

using namespace hoplark;

// One run as the program carries it: its command line, its configuration and its messages.
struct Run {
  const Options& options;
  RunConfig config;
  const Messages& messages;
  std::function<void(OptionChange, const Settings&)> keep;  // a window run's options screen
};

// Runs the game to its end; the status it ended with. A record the game could not keep turns an
// ending that was otherwise fine into a status of its own; a fatal error or a dump that could
// not be written still says 1.
int playGame(MachinePort& machine, Host& host, const Run& run, Outputs& out) {
  Game game{machine, {}};
  game.s.practiceLevel = run.config.practiceLevel;
  auto [status, fatalMessage] = playToEnd(game);
  if (game.s.recordLost && (status == kExitEnded || status == kExitIdleLimit)) {
    status = kExitRecordLost;
  }
  host.ended();
  if (fatalMessage) run.messages.say(*fatalMessage);
  if (!writeDumps(run.options, machine, out, run.messages)) status = kExitFatal;
  if (fatalMessage) host.showFatal(machine, *fatalMessage);
  return status;
}

// Opens the outputs and plays; the exit status. In a window that offers it, game after game on a
// fresh Machine each, while the player asks for another; the status is the last game's.
int play(Host& host, const Run& run, Outputs& out, WindowHost* window = nullptr) {
  // Opened once the host stands, so that a run that cannot start leaves existing files alone.
  if (!openOutputs(run.options, out, run.messages)) return kExitUsage;
  MachineConfig config = run.config.machine;
  for (;;) {
    MachinePort machine(host, config);
    const int status = playGame(machine, host, run, out);
    const bool fine = status == kExitEnded || status == kExitRecordLost;
    if (!window || !fine || !window->playAgain(machine)) return status;
    // The next game draws its numbers from the clock as it stands now, unless the command line
    // fixed them.
    if (!run.options.startCentis) config.startCentis = wallClockCentis();
    // And plays as the options screen left the sound and the keys.
    const Settings chosen = window->chosenSettings();
    config.volume = chosen.mute ? 0 : chosen.volume;
    config.speakerFilter = chosen.speakerFilter;
    config.classicKeys = chosen.classicKeys;
  }
}

// Writes what was asked for on standard output; a closed or failing one is said, not taken for
// success.
int printed(const std::string& text, const std::string& what, const ClosedStreams& closed,
            const Messages& messages) {
  std::cout << text << std::flush;
  if (!closed.output && std::cout) return kExitEnded;
  messages.say("cannot write " + what +
               (closed.output ? ": standard output is closed" : " to standard output"));
  return kExitFatal;
}

// The one line of the fault and where to read more: the whole usage after it would scroll the
// fault away on a small terminal.
int usageError(const Messages& messages, const std::string& message) {
  messages.say(message);
  std::cerr << kSeeTheHelp << "\n";
  return kExitUsage;
}

// A recording names the seed, start time, key layout and practice level of its game.
void startRecording(const Run& run, Outputs& out) {
  if (run.options.record.empty()) return;
  const MachineConfig& machine = run.config.machine;
  const int level = run.config.practiceLevel;
  out.recorder.emplace(*machine.seed, machine.startCentis, machine.classicKeys,
                       level > 0 ? std::optional(level) : std::nullopt);
}

WindowShape shapeOf(const WindowState& state) {
  return {{state.width, state.height}, state.fullscreen, state.maximised};
}

SdlHostOptions sdlHostOptions(const WindowConfig& window) {
  SdlHostOptions sdl;
#ifdef HOPLARK_COMPOSE_TABLE_PATH
  sdl.composeTable = besideProgram(HOPLARK_COMPOSE_TABLE_PATH).string();
#endif
  sdl.title = window.title;
  sdl.pictureFolder = window.pictureFolder;
  sdl.scale = window.scale;
  if (window.size) {
    sdl.windowWidth = window.size->width;
    sdl.windowHeight = window.size->height;
  }
  sdl.fullscreen = window.fullscreen;
  sdl.maximised = window.maximised;
  sdl.aspect = window.aspect;
  sdl.integerScale = window.integerScale;
  sdl.renderer = window.renderer;
  sdl.sound = window.sound;
  sdl.bindings = window.bindings;
  return sdl;
}

// The window, or nothing when none opens (the reason said). The Machine synthesises its sound
// for an audio device that is opening too.
std::unique_ptr<WindowHost> windowHost(Run& run, KeyScript script, Outputs& out, std::string notice,
                                       WindowModuleLoad& module) {
  SdlHostOptions window = sdlHostOptions(run.config.window);
  window.notice = std::move(notice);
  window.settings = run.config.window.settings;
  window.keep = run.keep;
  // Twice the icon's drawing: sharp in a task bar and a window list alike.
  const Image icon = iconPicture(2);
  window.icon = icon.rgb;
  window.iconSide = icon.width;
  if (!run.options.input.empty()) window.script = std::move(script);
  window.recorder = out.recorder ? &*out.recorder : nullptr;
  window.wav = run.options.wav.empty() ? nullptr : &out.wav;
  window.say = run.messages.channel();
  window.askBeforeLeaving = !run.config.machine.classicKeys;
  const auto began = std::chrono::steady_clock::now();
  WindowOpened opened = module.open(std::move(window));
  if (std::getenv("HOPLARK_REPORT")) {  // for measurements
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - began;
    char line[64];
    std::snprintf(line, sizeof line, "the window's module and host opened in %.1f ms",
                  took.count());
    run.messages.say(line);
  }
  if (!opened.host) {
    run.messages.say(opened.error);
    return nullptr;
  }
  keepDisplayLibrariesForTheLeakCheck();
  run.config.machine.synthesize = run.config.machine.synthesize || opened.host->soundOpen();
  return std::move(opened.host);
}

int runHeadless(const Run& run, KeyScript script) {
  Outputs out;
  HeadlessHost host(HeadlessOptions{std::move(script), run.config.idleExitSeconds,
                                    run.options.wav.empty() ? nullptr : &out.wav});
  if (run.config.practiceLevel > 0) {
    run.messages.say("a practice game from level " + std::to_string(run.config.practiceLevel) +
                     "; no record is written");
  }
  return play(host, run, out);
}

// The first key that shows the options screen, as bound; empty for none.
std::string optionsKeyOf(const WindowConfig& window) {
  const std::vector<KeyChord>& keys = window.bindings.keysOf(KeyAction::Options);
  return keys.empty() ? std::string() : chordName(keys.front());
}

// In a window: the settings file keeps what the player changed in the window.
int runInWindow(Run& run, KeyScript script, const SettingsFile& file, WindowModuleLoad& module) {
  Outputs out;
  startRecording(run, out);
  // The options screen's changes are kept in the file as they are made.
  run.keep = [&file](OptionChange change, const Settings& chosen) { file.keep(change, chosen); };
  const std::unique_ptr<WindowHost> host = windowHost(
      run, std::move(script), out,
      faultNotice("hoplark.ini", file.faults(), optionsKeyOf(run.config.window)), module);
  if (!host) return kExitFatal;
  const int status = play(*host, run, out, offersPlayAgain(run.options) ? host.get() : nullptr);
  file.save(shapeOf(host->windowStateAtStart()), shapeOf(host->windowState()));
  return status;
}

// The player's data folder for a run that keeps its records there, made now and held to what it
// is now until the end (`pinned`, the Machine's files then); false (said) when it cannot be
// used, so that no record is written elsewhere.
bool recordsFolderReady(Run& run, std::optional<PinnedFolderFiles>& pinned) {
  if (!run.options.userData) return true;
  const PreparedFolder folder = prepareUserDataFolder(run.config.machine.folder);
  if (!folder.error.empty()) {
    run.messages.say(folder.error + "; the records would not be kept");
    return false;
  }
  MachineConfig& machine = run.config.machine;
  machine.files = &pinned.emplace(*machine.files, folder.path, *folder.identity);
  return true;
}

// The text of a small file of the player's, read only from a regular file; empty when there is
// none or it cannot be read.
std::string smallFileText(const std::optional<std::filesystem::path>& path) {
  if (!path) return {};
  const OpenedFile opened = openRegularFile(*path);
  if (!opened.file) return {};
  std::string text(16 * 1024, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), opened.file));
  std::fclose(opened.file);
  return text;
}

// The player's Pictures folder for F12 with --user-data, where the desktop names one that is
// there.
std::optional<std::filesystem::path> picturesOfTheUser() {
  const char* home = std::getenv("HOME");
  const std::optional<std::filesystem::path> folder =
      picturesFolder(std::getenv("XDG_PICTURES_DIR"),
                     smallFileText(userDirsFile(std::getenv("XDG_CONFIG_HOME"), home)), home);
  std::error_code error;
  if (!folder || !std::filesystem::is_directory(*folder, error)) return std::nullopt;
  return folder;
}

// What the run is made from; a window run reads the settings file too, a headless run never.
RunInputs inputsOf(const Options& options, const KeyScript& script, const Messages& messages) {
  RunInputs in;
  in.entry = options.headless ? Entry::Headless : Entry::Window;
  in.options = options;
  in.recording = headerOf(script);
  in.wallClockCentis = wallClockCentis();
  in.levels = kLevelCount;
  if (options.userData) {
    in.userData = userDataFolder();
    if (!options.headless) in.pictures = picturesOfTheUser();
  }
  in.messages = messages;
  in.files = &systemFiles();
  return in;
}

// The records and the settings the run keeps, which no output of the run may replace.
KeptFiles keptFiles(const Run& run, const std::optional<SettingsFile>& file) {
  KeptFiles kept;
  kept.records = run.config.machine.folder / kScoreFileName;
  if (file) kept.settings = file->path();
  return kept;
}

// Checks the outputs, then plays; the exit status.
int run(const Options& options, const Messages& messages) {
  // A window run loads the window's module while it reads its files.
  std::optional<WindowModuleLoad> module;
  if (!options.headless) module.emplace();
  KeyScript script;
  if (!options.input.empty()) script = loadKeyScript(options.input, messages.channel());
  RunInputs in = inputsOf(options, script, messages);
  std::optional<SettingsFile> file;
  if (!options.headless) {
    file = SettingsFile::open(messages);
    in.settings = file->settings();
  }
  Run run{options, runConfig(in), messages, {}};
  if (const std::optional<std::string> problem =
          outputPathsProblem(options, keptFiles(run, file), script)) {
    messages.say(*problem);
    return kExitUsage;
  }
  std::optional<PinnedFolderFiles> pinned;
  if (!recordsFolderReady(run, pinned)) return kExitFatal;
  return options.headless ? runHeadless(run, std::move(script))
                          : runInWindow(run, std::move(script), *file, *module);
}

// Messages go to standard error. Started without one (from Explorer, on Windows) they are kept
// in `unseen` too, and a run that fails shows them in the system's message box.
MessageRoute messageRoute(const ClosedStreams& closed, std::string& unseen) {
  if (!closed.error) return lineOnStderr;
  return [&unseen](std::string_view line) {
    lineOnStderr(line);
    unseen.append(line).append("\n");
  };
}

// The program from its arguments: the help, the version, or a run; its exit status.
int program(const std::vector<std::string>& args, const ClosedStreams& closed,
            const Messages& messages) {
  Options options;
  try {
    options = parseOptions(args);
    if (options.practiceLevel) checkPracticeLevel(*options.practiceLevel, kLevelCount);
  } catch (const OptionsError& error) {
    return usageError(messages, error.what());
  }
  if (options.help) return printed(usageText(kLevelCount), "the help", closed, messages);
  if (options.version) return printed(versionText() + "\n", "the version", closed, messages);
  try {
    return run(options, messages);
  } catch (const KeyScriptError& error) {
    messages.say(error.what());
    return kExitUsage;
  } catch (const OptionsError& error) {
    messages.say(error.what());
    return kExitUsage;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A closed standard error would be given to the first file opened, and the messages with it.
  const ClosedStreams closed = openClosedStandardStreams();
  // Should the run be ended by a signal while a file is written under a temporary name, the name
  // goes with it.
  const TemporaryCleanup cleanup;
  std::string unseen;  // what was said where no one sees it
  const Messages messages(messageRoute(closed, unseen));
  const int status = program(commandLineArguments(argc, argv), closed, messages);
  const bool failed = status == kExitFatal || status == kExitUsage || status == kExitRecordLost;
  if (failed && !unseen.empty()) showFatalNotice(unseen);
  return status;
}
