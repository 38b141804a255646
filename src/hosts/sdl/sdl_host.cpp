#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "app/wav_file.h"
#include "hosts/sdl/compose_table.h"
#include "hosts/sdl/display_wait.h"
#include "hosts/sdl/hang_up.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_keys.h"
#include "hosts/sdl/sdl_video.h"
#include "hosts/sdl/session_bus.h"
#include "hosts/sdl/video_drivers.h"
#include "hosts/sdl/window_icon.h"
#include "machine/machine.h"
#include "machine/machine_port.h"

namespace hoplark {

namespace {

using namespace std::chrono_literals;

// A sleep shorter than this is one plain sleep, the events taken after it.
constexpr auto kWakeForEvents = 4ms;
// A key wait with nothing to do sleeps on the display this long at most, then SDL's own
// devices (a gamepad plugged in) are looked at; less than the pieces in which the Machine then
// makes the speaker's samples (250 ms), so that a late wake leaves the model no further behind.
constexpr auto kIdlePump = 200ms;
// With sound the speaker is rendered this far ahead, which covers a model late by far more than
// a frame. At the start, until the window's one-off waits just after its first picture are over
// (the search for gamepads begun, the first reading of the events), further: on an idle machine
// they hold the game's thread a few milliseconds, but on a busy one they have held it 45 ms
// together, past the usual lookahead, and the title's tune then had a gap.
constexpr std::int64_t kSoundLookaheadMicros = 50000;
constexpr std::int64_t kSoundLookaheadAtStartMicros = 250000;
// How long the title names the keys F1 and F2 at the start.
constexpr auto kKeysInTheTitle = 5s;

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

PlayerInputOptions inputOptions(SdlHostOptions& options) {
  PlayerInputOptions input;
  input.bindings = options.bindings;
  input.script = std::move(options.script);
  input.recorder = options.recorder;
  input.say = options.say;
  input.askBeforeLeaving = options.askBeforeLeaving;
  if (options.keep) input.settings = options.settings;
  return input;
}

}  // namespace

// SDL itself, initialised before and shut down after everything that uses it.
struct SdlHost::Session {
  explicit Session(const SdlHostOptions& options) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // until the window knows its display's rate
    declineSessionBusAutolaunch();
    preferTheGamesComposeTable(options.composeTable);
    skipUnreachableWayland();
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
      session_(std::make_unique<Session>(options_)),
      video_(std::make_unique<SdlVideo>()),
      audio_(std::make_unique<SdlAudio>()),
      pads_(std::make_unique<SdlGamepads>()),
      input_(inputOptions(options_), *this) {
  sdlReady_ = Clock::now();
  // The sound device opens on a thread of its own meanwhile: the first picture never waits for
  // it, and the Pacer keeps pace as for sound from the start.
  if (options_.sound) audio_->open(options_.say);
  pacer_ = Pacer(options_.sound);
  const WindowState window = scaledWindow(options_);
  if (!video_->open(window.width, window.height, window.fullscreen, options_.aspect,
                    options_.integerScale, options_.renderer)) {
    throw SdlHostError(std::string("cannot open the window (") + SDL_GetError() + ")");
  }
  windowOpen_ = Clock::now();
  video_->setTitle(options_.title);
  setWindowIcon(video_->window(), options_.icon, options_.iconSide);
  if (options_.maximised && !window.fullscreen) video_->maximise();
  // The first seconds name the keys that tell the rest.
  if (options_.keep) {
    video_->setTitle(options_.title + " - F1: keys, F2: options");
    titleBackAt_ = Clock::now() + kKeysInTheTitle;
  }
  if (!options_.notice.empty()) showNotice(options_.notice);
  SDL_StartTextInput();
  display_ = std::make_unique<DisplayWait>(video_->window());
  // For measurements: which path draws the window.
  if (std::getenv("HOPLARK_REPORT")) {
    say(std::string("window drawn by ") +
        (video_->drawnByProcessor() ? "the processor (software)" : "the graphics card (gpu)"));
  }
}

SdlHost::~SdlHost() = default;

void SdlHost::say(std::string_view message) const {
  if (options_.say) options_.say(message);
}

bool SdlHost::soundOpen() const {
  return audio_->isOpen();
}

WindowState SdlHost::windowState() const {
  return video_->state();
}

WindowState SdlHost::windowStateAtStart() const {
  return atStart_ ? *atStart_ : windowState();
}

std::int64_t SdlHost::deadline() const {
  const std::int64_t script = input_.deadline();
  if (!audio_->isOpen() || audio_->ownStream()) return script;
  return std::min(script, halfFrame_);
}

void SdlHost::present(MachinePort& machine) {
  if (pacer_.pictureTooLate(Clock::now(), machine.now())) {
    pictureWaiting_ = true;
    return;
  }
  pictureWaiting_ = false;
  video_->show(machine.screen());
  if (!pictureShown_) {
    reportStartUp();
    atStart_ = windowState();
  }
  pictureShown_ = true;
  startPadsWhenDue();
}

// For measurements: where the window host's start went, up to the first picture put out.
void SdlHost::reportStartUp() const {
  if (!std::getenv("HOPLARK_REPORT")) return;
  const auto ms = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
  };
  char line[160];
  std::snprintf(line, sizeof line,
                "start-up: SDL's video %.1f ms, the window %.1f ms, the first picture %.1f ms "
                "(%.1f ms in all)",
                ms(began_, sdlReady_), ms(sdlReady_, windowOpen_), ms(windowOpen_, Clock::now()),
                ms(began_, Clock::now()));
  say(line);
}

// Once the sound device's opening has ended (a failure said, and the pace kept as without sound
// from then on), and once the first picture is shown: the search for gamepads would hold the
// picture back, and SDL's subsystems start one at a time.
void SdlHost::startPadsWhenDue() {
  if (!pictureShown_ || !audio_->settled()) return;
  if (const std::optional<std::string> failure = audio_->takeFailure()) {
    say("no sound (" + *failure + ")");
    pacer_.soundOff();
  }
  // The game's own stream keeps no pace of its own: its samples ahead cover a model a frame
  // ahead, and a change is written again before it is heard. The pace is the muted one, which
  // wakes a third less often in play.
  if (audio_->ownStream()) pacer_.soundOff();
  pads_->start();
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
  if (!audio_->isOpen()) return 0;
  return eventsRead_ && pads_->started() ? kSoundLookaheadMicros : kSoundLookaheadAtStartMicros;
}

void SdlHost::audioAhead(std::span<const std::int16_t> samples) {
  audio_->playAhead(samples);
}

// The sound stops with the game, before the run's files are written: on a slow disk that takes
// a while, and the device would go on asking for samples. For measurements, the pace the run
// kept: model time against real time since the clock started, pauses included.
void SdlHost::ended() {
  audio_->pause();
  if (!pacer_.anchored() || !std::getenv("HOPLARK_REPORT")) return;
  const double real = std::chrono::duration<double>(Clock::now() - pacer_.startReal()).count();
  char line[96];
  std::snprintf(line, sizeof line, "pace: %.3f s of model time in %.3f s of real time",
                static_cast<double>(lastSync_ - pacer_.startModel()) / 1e6, real);
  say(line);
  if (!keysAhead_.empty()) {
    std::sort(keysAhead_.begin(), keysAhead_.end());
    std::snprintf(line, sizeof line, "keys: the model stood %.1f/%.1f/%.1f ms ahead of real time",
                  keysAhead_.front(), keysAhead_[keysAhead_.size() / 2], keysAhead_.back());
    say(std::string(line) + " as " + std::to_string(keysAhead_.size()) + " keys came");
  }
}

// For measurements: how far ahead of real time the model stands when a key comes, the stretch
// the key waits before the game can answer it (min/median/max said at the end).
void SdlHost::noteKeyCame(const MachinePort& machine) {
  if (!pacer_.anchored() || !std::getenv("HOPLARK_REPORT")) return;
  const auto ahead = -pacer_.lateBy(Clock::now(), machine.now());
  keysAhead_.push_back(std::chrono::duration<double, std::milli>(ahead).count());
}

// --- Real time --------------------------------------------------------------------------------

Pacer::Moment SdlHost::momentOf(const MachinePort& machine) const {
  const auto poll = static_cast<std::int64_t>(Machine::kPollMicros * machine.config().pace);
  return {Clock::now(), machine.now(), machine.nextFrameTime(), poll};
}

// The sound's clock follows the pace's: each sample sounds at its model time's real moment.
void SdlHost::clockToSound() {
  audio_->setClock(pacer_.anchorReal(), pacer_.anchorModel());
}

void SdlHost::sync(MachinePort& machine, SyncPoint point) {
  if (!pacer_.anchored()) {
    pacer_.start(momentOf(machine));
    clockToSound();
    input_.takeState(machine, shiftStateFor(SDL_GetModState()));
  }
  lastSync_ = machine.now();
  // With sound a busy stretch reaches the host at the half-frame mark too (past it, the Machine's
  // own next frame boundary), where the pace is kept.
  halfFrame_ = Pacer::halfFrameMark(machine.nextFrameTime());
  if (halfFrame_ <= lastSync_) halfFrame_ = kNever;
  startPadsWhenDue();
  // The window's events wait until the first picture is out: reading the first of them asks the
  // X server a dozen questions, which would hold the picture back by a millisecond or more, and
  // a key pressed meanwhile is read a few milliseconds later.
  const bool keyArrived = pictureShown_ &&
                          display_->timeToPump(Clock::now(), pads_->anyPlugged()) &&
                          pumpEvents(machine);
  restoreTitleWhenDue();
  showWaitingPicture(machine);
  if (!startOverSaid_ && eventsRead_ && pads_->started()) {
    startOverSaid_ = true;
    audio_->startIsOver();
  }
  input_.sync(machine, point);
  // A key that just arrived goes to the game at once; the pace is kept at the next sync.
  if (!keyArrived) follow(machine, pacer_.keep(momentOf(machine), point));
}

void SdlHost::follow(MachinePort& machine, const Pacer::Step& step) {
  switch (step.kind) {
    case Pacer::Step::Kind::Go:
      break;
    case Pacer::Step::Kind::CountedAfresh:
      clockToSound();
      break;
    case Pacer::Step::Kind::Sleep:
      audio_->handOver();
      sleepUntil(machine, step.until);
      break;
  }
}

// A short sleep (a key wait between two polls) is one plain sleep, the events taken after it. On
// an X server a long one waits on the display connection itself: one call, and the events are
// read only when some came.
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
    if (display_->onDisplay() && !pads_->anyPlugged()) {
      const bool came = display_->wait(left);
      if (!came && !repeat) {
        display_->quiet();
        return;
      }
      display_->pumped();
      if (pumpEvents(machine)) return;
      continue;
    }
    // One wait for the whole time, to the millisecond above: the target is already a little
    // early.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    SDL_Event event;
    video_->settle();
    const int got = SDL_WaitEventTimeout(&event, static_cast<int>(ms));
    display_->pumped();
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
  if (!pacer_.anchored() || !display_->onDisplay() || sounding || pads_->anyPlugged() ||
      pictureWaiting_ || display_->eventsQueued()) {
    return machine.now();
  }
  audio_->quietAhead();
  audio_->handOver();
  const std::int64_t limit = input_.nextAtKeyWait();
  // Reckoned from where the model stands: a model a little behind real time wakes sooner.
  auto wake = pacer_.realTimeOf(machine.now()) + kIdlePump;
  if (titleBackAt_) wake = std::min(wake, *titleBackAt_);
  if (noticeEndsAt_) wake = std::min(wake, *noticeEndsAt_);
  if (limit != kNever) wake = std::min(wake, pacer_.realTimeOf(limit));
  if (display_->wait(wake - Clock::now())) display_->lookSoon();  // the next sync reads it
  return pacer_.idleOffer(Clock::now(), machine.now(), limit);
}

}  // namespace hoplark
