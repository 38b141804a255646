// The window host's comforts for the player: the game standing still for the pause and the key
// help, the screenshot F12 saves with its message in the window's title, and a fatal error shown
// until the player has read it.

#include <SDL.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/fatal_message.h"
#include "app/message_text.h"
#include "hosts/sdl/display_wait.h"
#include "hosts/sdl/screenshot_file.h"
#include "hosts/sdl/sdl_audio.h"
#include "hosts/sdl/sdl_gamepad.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_video.h"
#include "machine/machine_port.h"

namespace hoplark {

namespace {

using namespace std::chrono_literals;

constexpr auto kTitleMessageTime = 2s;
constexpr auto kNoticeTime = 5s;

}  // namespace

// --- The screenshot and the title --------------------------------------------------------------

void SdlHost::toggleFullScreen() {
  video_->toggleFullscreen();
}

void SdlHost::saveScreenshot(const MachinePort& machine) {
  const SavedScreenshot saved =
      hoplark::saveScreenshot(machine.screen(), std::time(nullptr), options_.pictureFolder);
  // Where it went, in full: the title, and over the picture, which full screen shows alone.
  std::error_code unknown;
  const std::filesystem::path folder = std::filesystem::absolute(options_.pictureFolder, unknown);
  const std::string path =
      ((unknown ? options_.pictureFolder : folder) / saved.name).lexically_normal().string();
  if (saved.ok) {
    video_->setTitle(options_.title + " - saved " + saved.name);
    showNotice("Picture saved as\n" + shownText(path));
  } else {
    say("cannot write the screenshot " + path);
    video_->setTitle(options_.title + " - cannot save " + saved.name);
    showNotice("Cannot save the picture as\n" + shownText(path));
  }
  titleBackAt_ = Clock::now() + kTitleMessageTime;
}

void SdlHost::restoreTitleWhenDue() {
  if (noticeEndsAt_ && Clock::now() >= *noticeEndsAt_) {
    noticeEndsAt_.reset();
    notice_.clear();
    showLabel();
  }
  if (!titleBackAt_ || Clock::now() < *titleBackAt_) return;
  titleBackAt_.reset();
  video_->setTitle(options_.title);
}

void SdlHost::showNotice(std::string text) {
  notice_ = fitToLabel(text);
  noticeEndsAt_ = Clock::now() + kNoticeTime;
  showLabel();
}

void SdlHost::showLabel() {
  if (input_.standingStill()) {
    video_->setLabel(input_.overlay());
  } else {
    video_->setLabel(notice_, LabelPlace::Foot);
  }
}

// --- The options screen ----------------------------------------------------------------------

// What counts at once does so here; the renderer waits for the next start and the key layout for
// the next game. Each change is kept in the settings file as it is made.
void SdlHost::optionChanged(MachinePort& machine, OptionChange change,
                            const OptionsScreen& screen) {
  const Settings& chosen = screen.settings();
  switch (change) {
    case OptionChange::Volume:
    case OptionChange::Mute:
      machine.speaker().setVolume(chosen.mute ? 0 : chosen.volume);
      break;
    case OptionChange::SpeakerFilter:
      machine.speaker().setFilter(chosen.speakerFilter);
      break;
    case OptionChange::IntegerScale:
      video_->setIntegerScale(chosen.integerScale);
      break;
    case OptionChange::FullScreen:
      if (video_->state().fullscreen != chosen.fullscreen) toggleFullScreen();
      break;
    default:
      break;
  }
  if (options_.keep) options_.keep(change, chosen);
}

// --- Standing still ---------------------------------------------------------------------------

// The Machine stands still inside this call, so the model's clock, and with it the figure, the
// spark, the bonus countdown and the sound, waits for the player. The front end says what is
// shown over the picture and when the game goes on.
void SdlHost::standStill(MachinePort& machine) {
  audio_->pause();
  showLabel();
  std::string shown = input_.overlay();
  while (input_.standingStill()) {
    SDL_Event event;
    waitEvent(event);
    handleEvent(machine, event);
    // The options screen changes as the player works it: drawn again when it did.
    if (std::string now = input_.overlay(); input_.standingStill() && now != shown) {
      shown = std::move(now);
      showLabel();
    }
  }
  showLabel();
  // Real time went on meanwhile: the count starts afresh, so the model does not race after it.
  display_->pumped();
  pacer_.anchorAt(Clock::now(), machine.now());
  clockToSound();
  audio_->resume();
  input_.goneOn(machine);
}

// Sleeps until an event comes, waking besides to put the title back when that is due.
void SdlHost::waitEvent(SDL_Event& event) {
  for (;;) {
    restoreTitleWhenDue();
    if (!titleBackAt_) {
      if (SDL_WaitEvent(&event) == 1) return;
      SDL_Delay(10);  // the event queue failed: no spinning while it does
      continue;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*titleBackAt_ - Clock::now());
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<std::int64_t>(1, left.count()))) ==
        1) {
      return;
    }
  }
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
