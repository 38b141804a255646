#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "app/wav_file.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_video.h"
#include "machine/machine_port.h"

namespace hoplark {

namespace {

using namespace std::chrono_literals;

// Model time may run this far ahead of real time before the host sleeps, and this far behind
// before the host gives up catching up and starts counting afresh. A key wait may run further
// ahead: its sleeps wake the moment a key arrives, and fewer of them keep an idle game idle.
constexpr auto kAheadLimit = 2ms;
constexpr auto kAheadLimitAtKeyWait = 10ms;
constexpr auto kBehindLimit = 100ms;
constexpr auto kPumpInterval = 1ms;
constexpr auto kWakeForEvents = 4ms;

ScriptEvent eventAt(std::int64_t micros, ScriptEvent::Kind kind) {
  ScriptEvent event;
  event.when = When::At;
  event.seconds = static_cast<double>(micros) / 1e6;
  event.kind = kind;
  return event;
}

// The picture's size in a window of the given scale.
WindowState scaledWindow(const SdlHostOptions& options) {
  if (options.windowWidth > 0 && options.windowHeight > 0) {
    return {options.windowWidth, options.windowHeight, options.fullscreen};
  }
  const int height = options.aspect ? 240 : Screen::kHeight;
  return {options.scale * Screen::kWidth, options.scale * height, options.fullscreen};
}

// A fallback to a driver that shows nothing, which SDL makes when no display opens, counts as
// no display unless it was asked for.
bool unseenDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)) {
    return false;
  }
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return !asked || std::strstr(asked, driver) == nullptr;
}

}  // namespace

// SDL itself, initialised before and shut down after everything that uses it.
struct SdlHost::Session {
  Session() {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // until the window knows its display's rate
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      throw SdlHostError(std::string("no display could be opened (") + SDL_GetError() +
                         "); use --headless to run without a window");
    }
    if (unseenDriver()) {
      SDL_Quit();
      throw SdlHostError("no display could be opened; use --headless to run without a window");
    }
  }
  ~Session() { SDL_Quit(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

SdlHost::SdlHost(SdlHostOptions options)
    : options_(std::move(options)),
      session_(std::make_unique<Session>()),
      video_(std::make_unique<SdlVideo>()),
      audio_(std::make_unique<SdlAudio>()),
      pads_(std::make_unique<SdlGamepads>()) {
  const WindowState window = scaledWindow(options_);
  if (!video_->open(window.width, window.height, window.fullscreen, options_.aspect)) {
    throw SdlHostError(std::string("cannot open the window (") + SDL_GetError() + ")");
  }
  video_->setTitle(options_.title);
  SDL_StartTextInput();
  if (options_.sound && !audio_->open()) {
    std::cerr << "hoplark: no sound (" << audio_->error() << ")\n";
  }
  if (options_.script) player_.emplace(std::move(*options_.script));
}

SdlHost::~SdlHost() = default;

bool SdlHost::soundOpen() const {
  return audio_->isOpen();
}

WindowState SdlHost::windowState() const {
  return video_->state();
}

std::int64_t SdlHost::deadline() const {
  return player_ ? player_->deadline() : kNever;
}

void SdlHost::present(MachinePort& machine) {
  video_->show(machine.screen());
}

void SdlHost::audio(std::span<const std::int16_t> samples) {
  if (options_.wav) options_.wav->append(samples);
  samplesHeard_ += static_cast<std::int64_t>(samples.size());
  audio_->play(samples, samplesAhead());
}

// How far the last sample heard lies ahead of real time, in samples. The speaker's samples
// run from model time 0, one each 1/48000 s.
std::int64_t SdlHost::samplesAhead() const {
  if (!anchored_) return 0;
  const std::int64_t modelMicros = samplesHeard_ * 1000000 / Speaker::kSampleRate;
  const auto due = anchorReal_ + std::chrono::microseconds(modelMicros - anchorModel_);
  const auto ahead = std::chrono::duration_cast<std::chrono::microseconds>(due - Clock::now());
  return ahead.count() * Speaker::kSampleRate / 1000000;
}

// --- Real time --------------------------------------------------------------------------------

void SdlHost::sync(MachinePort& machine, SyncPoint point) {
  if (!anchored_) {
    anchored_ = true;
    anchorReal_ = Clock::now();
    anchorModel_ = machine.now();
    noteState(machine, SDL_GetModState());
  }
  // The window is asked for its events at most once a real millisecond: a key still reaches
  // the game within a millisecond, and a key wait polling every half millisecond of model time
  // does not keep the processor busy with the display connection.
  const auto now = Clock::now();
  bool keyArrived = false;
  if (now - lastPump_ >= kPumpInterval) {
    lastPump_ = now;
    keyArrived = pumpEvents(machine);
  }
  restoreTitleWhenDue();
  if (player_) player_->sync(machine, point);
  // A key that just arrived goes to the game at once; the pace is kept at the next sync.
  if (!keyArrived)
    keepPace(machine, point == SyncPoint::KeyWait ? kAheadLimitAtKeyWait : kAheadLimit);
}

void SdlHost::keepPace(MachinePort& machine, Clock::duration aheadLimit) {
  const auto target = anchorReal_ + std::chrono::microseconds(machine.now() - anchorModel_);
  const auto now = Clock::now();
  if (now - target > kBehindLimit) {
    // Far behind (a slow host, a dragged window, a sleeping laptop): no racing to catch up.
    anchorReal_ = now;
    anchorModel_ = machine.now();
    return;
  }
  if (target - now <= aheadLimit) return;
  audio_->flush(samplesAhead());
  sleepUntil(machine, target);
}

// Sleeps to the absolute target. A long sleep wakes for window events, and a key ends it early;
// a short one (a key wait between two polls) is one plain sleep, the events taken after it.
void SdlHost::sleepUntil(MachinePort& machine, Clock::time_point target) {
  for (;;) {
    const auto left = target - Clock::now();
    if (left <= 0s) return;
    if (left < kWakeForEvents) {
      std::this_thread::sleep_until(target);
      return;
    }
    auto wholeMs = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    // A gamepad's held press wakes the sleep for its repeat, which the pump then delivers.
    const std::optional<std::int64_t> repeat = pads_->nextRepeat();
    if (repeat) wholeMs = std::clamp<std::int64_t>(*repeat - padClock(), 0, wholeMs);
    SDL_Event event;
    const int got = SDL_WaitEventTimeout(&event, static_cast<int>(wholeMs));
    lastPump_ = Clock::now();
    if (got == 1 || repeat) {
      bool key = got == 1 && handleEvent(machine, event);
      key = pumpEvents(machine) || key;
      if (key) return;
    }
  }
}

// --- Events -----------------------------------------------------------------------------------

bool SdlHost::pumpEvents(MachinePort& machine) {
  bool key = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) key = handleEvent(machine, event) || key;
  noteState(machine, SDL_GetModState());
  if (const std::optional<PadCommand> repeat = pads_->repeat(padClock())) {
    key = runPadCommand(machine, *repeat) || key;
  }
  return key;
}

bool SdlHost::redrawEvent(const SDL_Event& event) {
  if (event.type == SDL_RENDER_DEVICE_RESET) {
    video_->resetDevice();
    return true;
  }
  if (event.type == SDL_RENDER_TARGETS_RESET) {
    video_->redraw();
    return true;
  }
  if (event.type != SDL_WINDOWEVENT) return false;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      video_->followDisplay();
      return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      video_->noteSize();
      [[fallthrough]];
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
      video_->redraw();
      return true;
    default:
      return false;
  }
}

bool SdlHost::handleEvent(MachinePort& machine, const SDL_Event& event) {
  if (redrawEvent(event)) return false;
  if (std::optional<PadCommand> command; pads_->handles(event, padClock(), command)) {
    return command && runPadCommand(machine, *command);
  }
  switch (event.type) {
    case SDL_QUIT:
      windowClosed(machine);
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) windowClosed(machine);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pause(machine);
      return false;
    case SDL_KEYDOWN:
      return handleKeyDown(machine, event);
    case SDL_KEYUP:
      if (event.key.keysym.scancode == heldResumeKey_) heldResumeKey_ = 0;
      noteState(machine, event.key.keysym.mod);
      return false;
    case SDL_TEXTINPUT:
      return handleText(machine, event.text.text);
    default:
      return false;
  }
}

bool SdlHost::handleKeyDown(MachinePort& machine, const SDL_Event& event) {
  const SDL_Keysym& sym = event.key.keysym;
  textAlreadySent_ = 0;
  dropText_ = event.key.repeat && sym.scancode == heldResumeKey_;
  if (dropText_) return false;
  noteState(machine, sym.mod);
  const KeyUse use = options_.bindings.use(chordFor(sym), machine.readingLine());
  if (use.kind != KeyUse::Kind::AsTyped) {
    // The key stands for an action or for nothing: what it types goes no further.
    dropText_ = true;
    if (use.kind == KeyUse::Kind::Nothing) return false;
    if (keyRow(use.action).place == KeyPlace::Game) return deliverAction(machine, use.action);
    if (!event.key.repeat) windowAction(machine, use.action);
    return false;
  }
  const std::optional<PcKey> key = pcKeyFor(sym);
  if (!key) return false;
  textAlreadySent_ = textAlsoSent(*key);
  return deliver(machine, *key);
}

bool SdlHost::windowKey(MachinePort& machine, const SDL_Event& event) {
  const KeyUse use = options_.bindings.use(chordFor(event.key.keysym), machine.readingLine());
  if (use.kind != KeyUse::Kind::Action ||
      (use.action != KeyAction::FullScreen && use.action != KeyAction::SaveScreenshot)) {
    return false;
  }
  if (!event.key.repeat) windowAction(machine, use.action);
  return true;
}

void SdlHost::windowAction(MachinePort& machine, KeyAction action) {
  switch (action) {
    case KeyAction::FullScreen:
      video_->toggleFullscreen();
      break;
    case KeyAction::SaveScreenshot:
      saveShownPicture(machine);
      break;
    case KeyAction::Pause:
      pause(machine);
      break;
    case KeyAction::KeyHelp:
      showKeyHelp(machine);
      break;
    default:
      break;
  }
}

bool SdlHost::handleText(MachinePort& machine, const char* text) {
  if (dropText_) {
    dropText_ = false;
    return false;
  }
  std::string typed = textToCp437(text);
  if (textAlreadySent_ != 0 && !typed.empty() && typed.front() == textAlreadySent_) {
    typed.erase(0, 1);
  }
  textAlreadySent_ = 0;
  bool any = false;
  for (const char c : typed) {
    PcKey key;
    if (c == ' ') {
      key.kind = PcKey::Kind::Space;
    } else {
      key.kind = PcKey::Kind::Char;
      key.ch = c;
    }
    any = deliver(machine, key) || any;
  }
  return any;
}

bool SdlHost::deliver(MachinePort& machine, const PcKey& key) {
  // The player took over the keyboard: the script stops where it stands.
  if (player_ && !player_->finished()) {
    std::cerr << "hoplark: replay interrupted\n";
    player_->stop();
  }
  const std::optional<KeyPress> press = keyPressFor(key, state_);
  if (!press) return false;
  if (options_.recorder) {
    ScriptEvent event = eventAt(machine.now(), ScriptEvent::Kind::Key);
    event.key = key;
    options_.recorder->add(machine.now(), event);
  }
  machine.keyboard().press(*press);
  return true;
}

bool SdlHost::deliverAction(MachinePort& machine, KeyAction action, bool throughTrap) {
  const ShiftState held = state_;
  if (throughTrap && !held.numLock) {
    ShiftState on = held;
    on.numLock = true;
    takeState(machine, on);
  }
  const bool delivered = deliver(machine, actionKey(action));
  takeState(machine, held);
  return delivered;
}

bool SdlHost::runPadCommand(MachinePort& machine, const PadCommand& command) {
  switch (command.kind) {
    case PadCommand::Kind::Press:
      // Line input reads what is typed: a gamepad types nothing there.
      return !machine.readingLine() && deliverAction(machine, command.action);
    case PadCommand::Kind::Leave:
      return deliverAction(machine, KeyAction::Quit, true);
    case PadCommand::Kind::Pause:
      pause(machine);
      return false;
  }
  return false;
}

void SdlHost::noteState(MachinePort& machine, std::uint16_t modifiers) {
  takeState(machine, shiftStateFor(modifiers));
}

void SdlHost::takeState(MachinePort& machine, const ShiftState& now) {
  if (now == state_) return;
  if (options_.recorder) {
    const auto lock = [&](bool was, bool is, Lock which) {
      if (was == is) return;
      ScriptEvent event = eventAt(machine.now(), ScriptEvent::Kind::SetLock);
      event.lock = which;
      event.on = is;
      options_.recorder->add(machine.now(), event);
    };
    const auto modifier = [&](bool was, bool is, Modifier which) {
      if (was == is) return;
      ScriptEvent event = eventAt(machine.now(), ScriptEvent::Kind::SetModifier);
      event.modifier = which;
      event.on = is;
      options_.recorder->add(machine.now(), event);
    };
    lock(state_.numLock, now.numLock, Lock::Num);
    lock(state_.capsLock, now.capsLock, Lock::Caps);
    lock(state_.scrollLock, now.scrollLock, Lock::Scroll);
    modifier(state_.leftShift, now.leftShift, Modifier::Shift);
    modifier(state_.ctrl, now.ctrl, Modifier::Ctrl);
    modifier(state_.alt, now.alt, Modifier::Alt);
  }
  state_ = now;
}

void SdlHost::windowClosed(MachinePort& machine) {
  // The recording ends where the window closed, so that its replay ends there too.
  if (options_.recorder) {
    options_.recorder->add(machine.now(), eventAt(machine.now(), ScriptEvent::Kind::Quit));
  }
  machine.endProgram(kExitEnded);
}

// --- A fatal error ----------------------------------------------------------------------------

void SdlHost::showFatal(MachinePort& machine, std::string_view message) {
  Screen& screen = machine.screen();
  screen.fillBox(0, Screen::kHeight - 8, Screen::kWidth - 1, Screen::kHeight - 1, 0);
  screen.setTextColour(15);
  screen.setCursor(Screen::kRows, 1);
  screen.printText(message.substr(0, Screen::kColumns - 1), false);
  video_->show(screen);
  // Keys typed before the message appeared do not take it away.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_QUIT:
        return;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return;
        video_->redraw();
        break;
      case SDL_RENDER_DEVICE_RESET:
        video_->resetDevice();
        break;
      default:
        break;
    }
  }
}

}  // namespace hoplark
