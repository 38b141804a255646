#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "app/fatal_message.h"
#include "app/wav_file.h"
#include "hosts/sdl/hang_up.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_video.h"
#include "hosts/sdl/session_bus.h"
#include "hosts/sdl/x11_window.h"
#include "machine/machine.h"
#include "machine/machine_port.h"

namespace hoplark {

namespace {

using namespace std::chrono_literals;

// Model time may run this far ahead of real time before the host sleeps, and this far behind
// before the host gives up catching up and starts counting afresh. A key wait may run further
// ahead: its sleeps wake the moment a key arrives, and fewer of them keep an idle game idle.
constexpr auto kAheadLimit = 2ms;
constexpr auto kAheadLimitAtKeyWait = 16ms;
constexpr auto kBehindLimit = 250ms;
// A picture due while the model runs later than about a frame is dropped: drawing it would only
// make the model later still. The newest picture is shown at the first frame boundary on time.
constexpr auto kLateForPicture = 15ms;
constexpr auto kPumpInterval = 1ms;
constexpr auto kPumpAnyway = 50ms;
constexpr auto kWakeForEvents = 4ms;
// A key wait with nothing to do sleeps on the display this long at most, then SDL's own
// devices (a gamepad plugged in) are looked at; less than the pieces in which the Machine then
// makes the speaker's samples (250 ms), so that a late wake leaves the model no further behind.
constexpr auto kIdlePump = 200ms;
// With sound, the model keeps closer to real time at a key wait, since a tone the game starts
// there sounds only when real time reaches it, and it wakes a little early from each sleep, so
// that a late wake on a busy machine does not leave the device short of samples.
constexpr std::int64_t kSoundSyncMicros = 4000;
constexpr std::int64_t kSoundLookaheadMicros = 50000;
constexpr auto kAheadLimitAtKeyWaitWithSound = 5ms;
constexpr auto kWakeEarlyWithSound = 3ms;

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
  if (options.integerScale && options.aspect) {
    // Just the picture's whole blocks at this scale across, no border.
    return {options.scale * Screen::kWidth, wholeMultipleDown(options.scale) * Screen::kHeight,
            options.fullscreen};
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
    declineSessionBusAutolaunch();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      throw SdlHostError(std::string("no display could be opened (") + SDL_GetError() +
                         "); use --headless to run without a window");
    }
    if (unseenDriver()) {
      SDL_Quit();
      throw SdlHostError("no display could be opened; use --headless to run without a window");
    }
    hangUp_.emplace();  // once SDL handles SIGTERM
  }
  ~Session() {
    hangUp_.reset();
    SDL_Quit();
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  std::optional<HangUpEndsTheRun> hangUp_;
};

SdlHost::SdlHost(SdlHostOptions options)
    : options_(std::move(options)),
      session_(std::make_unique<Session>()),
      video_(std::make_unique<SdlVideo>()),
      audio_(std::make_unique<SdlAudio>()),
      pads_(std::make_unique<SdlGamepads>()) {
  const WindowState window = scaledWindow(options_);
  if (!video_->open(window.width, window.height, window.fullscreen, options_.aspect,
                    options_.integerScale, options_.renderer)) {
    throw SdlHostError(std::string("cannot open the window (") + SDL_GetError() + ")");
  }
  video_->setTitle(options_.title);
  SDL_StartTextInput();
  displayFd_ = x11ConnectionFd(video_->window());
  if (options_.sound && !audio_->open()) {
    std::cerr << "hoplark: no sound (" << audio_->error() << ")\n";
  }
  if (options_.script) player_.emplace(std::move(*options_.script));
  // For measurements: which path draws the window.
  if (std::getenv("HOPLARK_REPORT")) {
    std::cerr << "hoplark: window drawn by "
              << (video_->drawnByProcessor() ? "the processor (software)"
                                             : "the graphics card (gpu)")
              << "\n";
  }
}

SdlHost::~SdlHost() = default;

bool SdlHost::soundOpen() const {
  return audio_->isOpen();
}

WindowState SdlHost::windowState() const {
  return video_->state();
}

// With sound, busy stretches of the game reach the host every few model milliseconds too, so
// that the model never runs far ahead of what the device plays.
std::int64_t SdlHost::deadline() const {
  const std::int64_t script = player_ ? player_->deadline() : kNever;
  if (!audio_->isOpen()) return script;
  return std::min(script, lastSync_ + kSoundSyncMicros);
}

void SdlHost::present(MachinePort& machine) {
  if (anchored_ && lateBy(machine) > kLateForPicture) {
    pictureWaiting_ = true;
    return;
  }
  pictureWaiting_ = false;
  video_->show(machine.screen());
  pads_->start();
}

// Where a moment of model time falls on the real clock, and the model time a real moment maps to.
SdlHost::Clock::time_point SdlHost::realTimeOf(std::int64_t model) const {
  return anchorReal_ + std::chrono::microseconds(model - anchorModel_);
}

std::int64_t SdlHost::modelTimeAt(Clock::time_point real) const {
  return anchorModel_ +
         std::chrono::duration_cast<std::chrono::microseconds>(real - anchorReal_).count();
}

// How far model time lags behind real time (negative when it runs ahead).
SdlHost::Clock::duration SdlHost::lateBy(const MachinePort& machine) const {
  return Clock::now() - realTimeOf(machine.now());
}

// At each frame boundary, a picture dropped while the model was late is shown once it is not.
void SdlHost::showWaitingPicture(MachinePort& machine) {
  if (machine.nextFrameTime() == frameSeen_) return;
  frameSeen_ = machine.nextFrameTime();
  if (pictureWaiting_) present(machine);
}

void SdlHost::audio(std::span<const std::int16_t> samples) {
  if (options_.wav) options_.wav->append(samples);
  audio_->play(samples);
}

// Ahead of the model by more than the device's lead: a model late by that much still leaves no
// gap, only a change it makes then comes late.
std::int64_t SdlHost::soundLookahead() const {
  return audio_->isOpen() ? kSoundLookaheadMicros : 0;
}

void SdlHost::audioAhead(std::span<const std::int16_t> samples) {
  audio_->playAhead(samples);
}

// The sound stops with the game, before the run's files are written: on a slow disk that takes
// a while, and the device would go on asking for samples. For measurements, the pace the run
// kept: model time against real time since the clock started, pauses included.
void SdlHost::ended() {
  audio_->pause();
  if (!anchored_ || !std::getenv("HOPLARK_REPORT")) return;
  const double real = std::chrono::duration<double>(Clock::now() - startReal_).count();
  std::fprintf(stderr, "hoplark: pace: %.3f s of model time in %.3f s of real time\n",
               static_cast<double>(lastSync_ - startModel_) / 1e6, real);
}

void SdlHost::anchorAt(Clock::time_point real, std::int64_t model) {
  anchorReal_ = real;
  anchorModel_ = model;
  audio_->setClock(real, model);
}

// --- Real time --------------------------------------------------------------------------------

void SdlHost::sync(MachinePort& machine, SyncPoint point) {
  if (!anchored_) {
    // The model's clock starts so that its first frame is due at once: the first picture is
    // shown the moment it is drawn, not a frame later.
    anchored_ = true;
    anchorAt(Clock::now() - std::chrono::microseconds(machine.nextFrameTime() - machine.now()),
             machine.now());
    startReal_ = anchorReal_;
    startModel_ = anchorModel_;
    noteState(machine, SDL_GetModState());
  }
  lastSync_ = machine.now();
  // The window is asked for its events at most once a real millisecond: a key still reaches
  // the game within a millisecond, and a key wait polling every half millisecond of model time
  // does not keep the processor busy with the display connection.
  const auto now = Clock::now();
  bool keyArrived = false;
  if (now - lastLook_ >= kPumpInterval) {
    lastLook_ = now;
    if (eventsMayWait(now)) {
      lastPump_ = now;
      keyArrived = pumpEvents(machine);
    }
  }
  restoreTitleWhenDue();
  showWaitingPicture(machine);
  if (player_) player_->sync(machine, point);
  // A key that just arrived goes to the game at once; the pace is kept at the next sync.
  if (keyArrived) return;
  if (point != SyncPoint::KeyWait) {
    keepPace(machine, kAheadLimit);
  } else if (audio_->isOpen()) {
    keepPace(machine, kAheadLimitAtKeyWaitWithSound);
  } else {
    keepFramePace(machine);
  }
}

// A silent key wait sleeps once a frame: the model runs on to the last poll before the next frame
// boundary and waits there until the boundary is due, so that the next picture is shown on time
// and an idle game wakes no more often than the display changes.
void SdlHost::keepFramePace(MachinePort& machine) {
  const auto poll = static_cast<std::int64_t>(Machine::kPollMicros * machine.config().pace);
  if (machine.nextFrameTime() - machine.now() > poll) {
    keepPace(machine, kAheadLimitAtKeyWait);
    return;
  }
  keepPace(machine, 0s, machine.nextFrameTime() - machine.now());
}

void SdlHost::keepPace(MachinePort& machine, Clock::duration aheadLimit, std::int64_t later) {
  const auto target = realTimeOf(machine.now() + later);
  const auto now = Clock::now();
  if (now - target > kBehindLimit) {
    // Far behind (a stalled process, a sleeping laptop): no racing to catch up. Shorter lags are
    // made up by running the model flat out, dropping pictures meanwhile.
    anchorAt(now, machine.now());
    return;
  }
  if (target - now <= aheadLimit) return;
  sleepUntil(machine, audio_->isOpen() ? target - kWakeEarlyWithSound : target);
}

// Sleeps to the absolute target. A long sleep wakes for window events, and a key ends it early;
// a short one (a key wait between two polls) is one plain sleep, the events taken after it. On an
// X server the sleep waits on the display connection itself: one call, and the events are read
// only when some came.
void SdlHost::sleepUntil(MachinePort& machine, Clock::time_point target) {
  for (;;) {
    auto left = target - Clock::now();
    if (left <= 0s) return;
    if (left < kWakeForEvents) {
      std::this_thread::sleep_until(target);
      return;
    }
    // A gamepad's held press wakes the sleep for its repeat, which the pump then delivers.
    const std::optional<std::int64_t> repeat = pads_->nextRepeat();
    if (repeat) {
      left = std::min<Clock::duration>(
          left, std::chrono::milliseconds(std::max<std::int64_t>(0, *repeat - padClock())));
    }
    // Without a gamepad every event comes through the display connection: one wait on it.
    if (displayFd_ && !pads_->anyPlugged()) {
      const bool came = waitForDisplay(left);
      if (!came && !repeat) {
        noteQuietDisplay();
        return;
      }
      lastPump_ = Clock::now();
      if (pumpEvents(machine)) return;
      continue;
    }
    // One wait for the whole time, to the millisecond above: the target is already a little
    // early.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    SDL_Event event;
    const int got = SDL_WaitEventTimeout(&event, static_cast<int>(ms));
    lastPump_ = Clock::now();
    if (got != 1 && !repeat) return;
    bool key = got == 1 && handleEvent(machine, event);
    key = pumpEvents(machine) || key;
    if (key) return;
  }
}

// A key wait with nothing to do: one wait on the display until input comes, the script's next
// event is due, the title's message ends or SDL's devices are to be looked at; model time then
// stands where real time does. With sound, only while the speaker is quiet: the device then
// plays silence meanwhile.
std::int64_t SdlHost::idleUntil(MachinePort& machine) {
  const bool sounding = audio_->isOpen() && !machine.speaker().quietAt(machine.now());
  if (!anchored_ || !displayFd_ || sounding || pads_->anyPlugged() || pictureWaiting_ ||
      x11EventsQueued(video_->window()).value_or(true)) {
    return machine.now();
  }
  audio_->quietAhead();
  const std::int64_t limit = player_ ? player_->nextAtKeyWait() : kNever;
  // Reckoned from where the model stands: a model a little behind real time wakes sooner.
  auto wake = realTimeOf(machine.now()) + kIdlePump;
  if (titleBackAt_) wake = std::min(wake, *titleBackAt_);
  if (limit != kNever) wake = std::min(wake, realTimeOf(limit));
  if (waitForDisplay(wake - Clock::now())) lastLook_ = {};  // the next sync reads what came
  // With sound the model goes on a little ahead, as at any key wait: what the game does on the
  // key then sounds on time even when drawing its answer takes the processor a while.
  const auto ahead = audio_->isOpen() ? kAheadLimitAtKeyWaitWithSound : 0ms;
  return std::clamp(modelTimeAt(Clock::now() + ahead), machine.now(), limit);
}

// --- Events -----------------------------------------------------------------------------------

// Waits at most `longest` for the display connection to have something to read; whether it
// has. Events the X library already read (while a picture was put out) wait in its queue, which
// the connection does not show: they end the wait at once.
bool SdlHost::waitForDisplay(Clock::duration longest) {
  if (x11EventsQueued(video_->window()).value_or(false)) return true;
  if (longest <= 0s) return false;
  pollfd display{*displayFd_, POLLIN, 0};
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(longest).count();
  const timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  const int ready = ppoll(&display, 1, &wait, nullptr);
  if (ready < 0 && errno != EINTR) displayFd_.reset();
  return ready != 0;
}

// A wait on the display that ended with nothing to read counts as a look at it: the next sync
// need not look again so soon, unless the pump that SDL's own devices need is due.
void SdlHost::noteQuietDisplay() {
  const auto now = Clock::now();
  if (now - lastPump_ < kPumpAnyway) lastLook_ = now;
}

// On an X server the events are read only when some wait: a look at the connection costs less
// than a read. Now and then they are read anyway, for what SDL makes of its own (a quit on a
// signal).
bool SdlHost::eventsMayWait(Clock::time_point now) const {
  // A gamepad's events come through SDL's own devices, never the display.
  if (!displayFd_ || pads_->anyPlugged() || now - lastPump_ >= kPumpAnyway) return true;
  return x11EventsWaiting(video_->window()).value_or(true);
}

bool SdlHost::pumpEvents(MachinePort& machine) {
  bool key = false;
  SDL_Event event;
  // One read of the display connection for all the events waiting.
  SDL_PumpEvents();
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    key = handleEvent(machine, event) || key;
  }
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
  drawFatalMessage(screen, message);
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
