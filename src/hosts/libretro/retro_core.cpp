/*
 * Connects a libretro front end to a game session. Loading, resetting and restoring a state all
 * build the session through start, which gathers options, key script, records' folder and clock
 * into one setup. Each run call then polls input, lets the session play one frame and hands its
 * picture and sound back. Key events are queued in keys_ under keysMutex_ until the next frame
 * takes them. A null session_ means no game, and run, reset and the state calls then do nothing or
 * report failure.
 */
#include "hosts/libretro/retro_core.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <utility>
#include <variant>

#include "app/options.h"
#include "app/run_config.h"
#include "app/settings.h"
#include "app/user_data.h"
#include "hosts/libretro/retro_pad.h"

namespace hoplark {

namespace {

// The buttons frameInput asks for; a button not listed here never reaches the session.
constexpr unsigned kPadButtons[] = {
    RETRO_DEVICE_ID_JOYPAD_LEFT,   RETRO_DEVICE_ID_JOYPAD_RIGHT, RETRO_DEVICE_ID_JOYPAD_UP,
    RETRO_DEVICE_ID_JOYPAD_DOWN,   RETRO_DEVICE_ID_JOYPAD_Y,     RETRO_DEVICE_ID_JOYPAD_A,
    RETRO_DEVICE_ID_JOYPAD_SELECT, RETRO_DEVICE_ID_JOYPAD_START,
};

retro_log_printf_t logOf(retro_environment_t environment) {
  retro_log_callback log{};
  if (environment && environment(RETRO_ENVIRONMENT_GET_LOG_INTERFACE, &log)) return log.log;
  return nullptr;
}

// The core's messages, each a line of the front end's log (standard error without one).
MessageRoute logRoute(retro_log_printf_t log) {
  if (!log) return lineOnStderr;
  // The line goes through "%s" so that a percent sign in it is not read as a format, and through
  // std::string because a string_view need not end in a null.
  return [log](std::string_view line) { log(RETRO_LOG_INFO, "%s\n", std::string(line).c_str()); };
}

// A key script's dumps name files the core does not write: they stay for their times alone.
KeyScript withoutDumps(KeyScript script) {
  script.writesDumps = false;
  return script;
}

}  // namespace

retro_system_av_info coreAvInfo() {
  retro_system_av_info info{};
  info.geometry.base_width = info.geometry.max_width = Screen::kWidth;
  info.geometry.base_height = info.geometry.max_height = Screen::kHeight;
  info.geometry.aspect_ratio = 4.0f / 3.0f;
  info.timing.fps = Machine::kFrameHz;
  info.timing.sample_rate = 48000;
  return info;
}

void announceCore(retro_environment_t environment) {
  bool noGame = true;
  environment(RETRO_ENVIRONMENT_SET_SUPPORT_NO_GAME, &noGame);
  unsigned version = 0;
  // Front ends that report version 2 or later get the structured options; the others, and those
  // that do not know the query, get the older variable list.
  if (environment(RETRO_ENVIRONMENT_GET_CORE_OPTIONS_VERSION, &version) && version >= 2) {
    environment(RETRO_ENVIRONMENT_SET_CORE_OPTIONS_V2,
                const_cast<retro_core_options_v2*>(&coreOptionsV2()));
  } else {
    environment(RETRO_ENVIRONMENT_SET_VARIABLES, const_cast<retro_variable*>(coreVariables()));
  }
}

RetroCore::RetroCore(const Frontend& frontend, CoreEntry entry)
    : frontend_(frontend),
      entry_(std::move(entry)),
      log_(logOf(frontend_.environment)),
      messages_(logRoute(log_)) {}

RetroCore::~RetroCore() {
  unloadGame();
}

bool RetroCore::loadGame(const std::optional<std::string>& content, const std::string& name) {
  auto format = RETRO_PIXEL_FORMAT_XRGB8888;
  if (!frontend_.environment(RETRO_ENVIRONMENT_SET_PIXEL_FORMAT, &format)) {
    messages_.say("the front end cannot show pictures in XRGB8888");
    return false;
  }
  // Set to false first, because a front end that does not know the query may leave the value
  // alone; each frame is then sent in full.
  canDupe_ = false;
  frontend_.environment(RETRO_ENVIRONMENT_GET_CAN_DUPE, &canDupe_);
  frontend_.environment(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS,
                        const_cast<retro_input_descriptor*>(padDescriptors().data()));
  if (content && content->size() > kLargestKeyScript) {
    messages_.say(name + ": a key script longer than 16 MiB is no recording of a game");
    return false;
  }
  content_ = content;
  contentName_ = name;
  session_ = start();
  return session_ != nullptr;
}

void RetroCore::unloadGame() {
  session_.reset();  // the game's thread ends and its files close
  content_.reset();
  shutDownAsked_ = false;
  // Keys still queued were meant for the game that has just ended and must not reach the next one.
  const std::lock_guard lock(keysMutex_);
  keys_.clear();
}

void RetroCore::reset() {
  if (!session_) return;
  session_.reset();  // the game before ends first: its records are written before the next reads
  shutDownAsked_ = false;
  // content_ is kept, so a key script given as content plays again from its beginning. Should
  // start fail, session_ stays null and run does nothing.
  session_ = start();
}

std::optional<std::string> RetroCore::variable(std::string_view key) const {
  const std::string name(key);
  retro_variable var{name.c_str(), nullptr};
  // The call may succeed and still leave the value null, so both are checked before a string is
  // made from it.
  if (!frontend_.environment(RETRO_ENVIRONMENT_GET_VARIABLE, &var) || var.value == nullptr) {
    return std::nullopt;
  }
  return std::string(var.value);
}

std::optional<std::filesystem::path> RetroCore::recordsFolder() {
  // Each way out below fills folder_, so the front end is asked only once and a missing folder is
  // reported only once, however many sessions are started.
  if (folder_) return *folder_;
  const char* saves = nullptr;
  if (!frontend_.environment(RETRO_ENVIRONMENT_GET_SAVE_DIRECTORY, &saves) || saves == nullptr ||
      *saves == '\0') {
    messages_.say("the front end gives no save folder: the table of records is not kept");
    folder_.emplace();
    return std::nullopt;
  }
  const PreparedFolder folder = prepareUserDataFolder(std::filesystem::path(saves) / "hoplark");
  if (!folder.error.empty()) {
    messages_.say(folder.error + "; the table of records is not kept");
    folder_.emplace();
    return std::nullopt;
  }
  folder_.emplace(folder.path);
  return folder.path;
}

// What a session is made from: the core options (or the state's), the key script that plays into
// the game (the state's, or the content), the records' folder and the clock, as runConfig takes
// them from every entry.
RunInputs RetroCore::inputsFor(const CoreSettings& settings, const SessionSetup& setup) {
  const std::optional<std::filesystem::path> folder = recordsFolder();
  RunInputs in;
  in.entry = Entry::Core;
  in.options.pace = settings.pace;
  in.settings.classicKeys = settings.classicKeys;
  in.settings.speakerFilter = settings.speakerFilter;
  if (setup.script) in.recording = headerOf(*setup.script);
  in.wallClockCentis = entry_.wallClockCentis();
  in.levels = entry_.levels;
  in.home = folder.value_or(".");
  in.messages = messages_;
  in.files = folder ? entry_.files : nullptr;
  return in;
}

// Builds a session without touching session_, so the caller decides when the old one goes. A
// script or option error is said and gives null. With a saved state, its replay takes the place of
// the content's script.
std::unique_ptr<RetroSession> RetroCore::start(std::optional<SavedGame> saved) {
  // A state brings the settings it was saved with; the front end's present options could make the
  // replay run differently.
  const CoreSettings settings =
      saved ? CoreSettings{saved->classicKeys, saved->speakerFilter, saved->pace}
            : readCoreSettings([this](std::string_view key) { return variable(key); });
  SessionSetup setup;
  try {
    if (saved) {
      setup.script = parseKeyScript(saved->replay, "the saved state");
      setup.scriptText = saved->replay;
    } else if (content_) {
      setup.script = withoutDumps(parseKeyScript(*content_, contentName_));
      setup.scriptText = *content_;
    }
    RunConfig run = runConfig(inputsFor(settings, setup));
    // The recording names its seed, so that it replays; a state's game keeps its own.
    nameSeedForRecording(run.machine);
    // This has to follow runConfig and nameSeedForRecording, so that the state's seed, start time
    // and key setting have the last word.
    if (saved) {
      run.machine.seed = saved->seed;
      run.machine.startCentis = saved->startCentis;
      run.machine.classicKeys = saved->classicKeys;
    }
    setup.machine = run.machine;
    setup.practiceLevel = run.practiceLevel;
    setup.bindings = run.window.bindings;
  } catch (const KeyScriptError& error) {
    messages_.say(error.what());
    return nullptr;
  } catch (const OptionsError& error) {
    messages_.say(error.what());
    return nullptr;
  }
  setup.say = messages_.channel();
  auto session = std::make_unique<RetroSession>(std::move(setup), entry_.play);
  if (saved) session->resume(*saved);
  return session;
}

void RetroCore::keyEvent(const RetroKeyEvent& event) {
  const std::lock_guard lock(keysMutex_);
  keys_.push_back(event);
}

FrameInput RetroCore::frameInput() {
  FrameInput input;
  {
    const std::lock_guard lock(keysMutex_);
    // The swap empties the queue while the lock is held, so an event goes to exactly one frame and
    // keeps its order of arrival.
    input.keys.swap(keys_);
  }
  for (const unsigned id : kPadButtons) {
    // The button's id is its bit number: left is 6 in libretro, so holding it sets the value 64.
    if (frontend_.input(0, RETRO_DEVICE_JOYPAD, 0, id) != 0) input.pad.buttons |= 1u << id;
  }
  input.pad.x = frontend_.input(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                                RETRO_DEVICE_ID_ANALOG_X);
  input.pad.y = frontend_.input(0, RETRO_DEVICE_ANALOG, RETRO_DEVICE_INDEX_ANALOG_LEFT,
                                RETRO_DEVICE_ID_ANALOG_Y);
  return input;
}

void RetroCore::run() {
  if (!session_) return;
  // libretro wants the poll before input is read; without it frameInput could see the state of an
  // earlier frame.
  frontend_.poll();
  session_->runFrame(frameInput());
  hand(*session_);
  // The front end may call run again before it shuts down, so the flag keeps the request to one
  // per game.
  if (session_->end() && !shutDownAsked_) {
    shutDownAsked_ = true;
    frontend_.environment(RETRO_ENVIRONMENT_SHUTDOWN, nullptr);
  }
}

// The frame's picture and its samples, the speaker's one channel on both of the front end's.
void RetroCore::hand(const RetroSession& session) {
  // A null picture tells the front end to show the last one again, which is allowed only if it
  // agreed to that at loading.
  const bool again = canDupe_ && !session.fresh();
  frontend_.video(again ? nullptr : session.picture().data(), Screen::kWidth, Screen::kHeight,
                  Screen::kWidth * sizeof(std::uint32_t));
  const std::vector<std::int16_t>& mono = session.samples();
  stereo_.resize(mono.size() * 2);
  // Samples are interleaved left and right: 5, 7 becomes 5, 5, 7, 7.
  for (std::size_t i = 0; i < mono.size(); ++i) stereo_[2 * i] = stereo_[2 * i + 1] = mono[i];
  std::size_t done = 0;
  // The front end counts in left and right pairs and may take fewer than offered. If it takes 512
  // of 800, the next call starts at element 1024 with 288 pairs left. Taking none ends the loop,
  // which would otherwise spin, and the rest of this frame's sound is dropped.
  while (done < mono.size()) {
    const std::size_t taken = frontend_.audio(stereo_.data() + 2 * done, mono.size() - done);
    if (taken == 0) break;
    done += taken;
  }
}

bool RetroCore::serialize(void* data, std::size_t size) const {
  if (!session_ || session_->end() || size < kStateBytes) return false;
  const std::string text = stateText(session_->saved());
  if (text.size() > kStateBytes) {
    messages_.say("the game is too long to be saved as a state");
    return false;
  }
  auto* bytes = static_cast<char*>(data);
  std::memcpy(bytes, text.data(), text.size());
  // Fills the rest of the buffer so that no old bytes remain in the state; unserialize passes the
  // whole size on, padding included.
  std::fill(bytes + text.size(), bytes + size, '\0');
  return true;
}

bool RetroCore::unserialize(const void* data, std::size_t size) {
  if (!session_) return false;
  auto read = readState(std::string_view(static_cast<const char*>(data), size));
  // readState gives either a message saying what is wrong or the saved game.
  if (const auto* problem = std::get_if<std::string>(&read)) {
    messages_.say(*problem);
    return false;
  }
  // The game that runs goes on should the state's not start.
  std::unique_ptr<RetroSession> loaded = start(std::get<SavedGame>(std::move(read)));
  if (!loaded) return false;
  // The old session ends only here, so two exist for a moment, unlike in reset, where the old one
  // ends first.
  session_ = std::move(loaded);
  shutDownAsked_ = false;
  return true;
}

}  // namespace hoplark
