#pragma once
// The window host: a window showing the picture, an audio device playing the speaker, the
// keyboard, and model time kept close to real time.
//
// Keys the host keeps for itself, which never reach the game and are never recorded: F11 and
// Alt+Enter toggle full screen, F12 saves a screenshot, Pause pauses. A pause (also when the
// window loses the focus) freezes the whole model, shows "Paused" over the picture and ends with
// any key but a shift or lock key, which then goes no further, or when the focus comes back.
// A replayed script gives way to the player's keyboard at the first key typed.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "platform/host.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/renderer_choice.h"
#include "platform/script_player.h"
#include "platform/sdl/window_state.h"

union SDL_Event;

namespace hoplark {

class SdlAudio;
class SdlVideo;
class WavWriter;

struct SdlHostOptions {
  int scale = 3;  // the window is scale times 320x240 (320x200 with square pixels)
  // The window's size in normal mode; 0 for the size the scale gives.
  int windowWidth = 0, windowHeight = 0;
  bool fullscreen = false;
  bool aspect = true;                   // each pixel 1.2 times as tall as wide
  Renderer renderer = Renderer::Auto;   // the graphics card's textures or the processor's pass
  bool sound = true;                    // open an audio device
  std::optional<KeyScript> script;      // played into the live game
  KeyScriptWriter* recorder = nullptr;  // receives every key and every lock or shift change
  WavWriter* wav = nullptr;             // receives the speaker's samples
};

// No window could be opened.
class SdlHostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlHost : public Host {
 public:
  explicit SdlHost(SdlHostOptions options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Whether an audio device is playing: the Machine then synthesises its sound.
  bool soundOpen() const;
  // The window's size in normal mode as the player left it, and whether it is full screen.
  WindowState windowState() const;

  void sync(Machine& machine, SyncPoint point) override;
  std::int64_t deadline() const override;
  void present(Machine& machine) override;
  void audio(std::span<const std::int16_t> samples) override;
  std::int64_t soundLookahead() const override;
  void audioAhead(std::span<const std::int16_t> samples) override;
  void showFatal(Machine& machine, std::string_view message) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Session;

  // Each returns whether a key went into the keyboard.
  bool pumpEvents(Machine& machine);
  bool handleEvent(Machine& machine, const SDL_Event& event);
  bool handleKeyDown(Machine& machine, const SDL_Event& event);
  bool handleText(Machine& machine, const char* text);
  bool deliver(Machine& machine, const ScriptKey& key);
  // Full screen and the screenshot; false for a key that is none of them.
  bool windowKey(Machine& machine, const SDL_Event& event);
  void saveShownPicture(const Machine& machine);
  void restoreTitleWhenDue();
  // Takes the lock and shift states in force, recording each change.
  void noteState(Machine& machine, std::uint16_t modifiers);
  [[noreturn]] void windowClosed(Machine& machine);
  // Redraws after what can spoil the window's picture; false for an event that is none of them.
  bool redrawEvent(const SDL_Event& event);

  // The pause: returns when the player goes on.
  void pause(Machine& machine);
  void waitToGoOn(Machine& machine);
  bool goesOn(Machine& machine, const SDL_Event& event);
  void waitEvent(SDL_Event& event);

  // Sleeps while model time, `later` microseconds on, runs more than aheadLimit ahead.
  void keepPace(Machine& machine, Clock::duration aheadLimit, std::int64_t later = 0);
  void keepFramePace(Machine& machine);
  Clock::duration lateBy(const Machine& machine) const;
  void showWaitingPicture(Machine& machine);
  // Model time `model` stands at real time `real`, for the pace and for the sound.
  void anchorAt(Clock::time_point real, std::int64_t model);
  void sleepUntil(Machine& machine, Clock::time_point target);

  SdlHostOptions options_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlAudio> audio_;
  std::optional<ScriptPlayer> player_;

  ShiftState state_;
  char textAlreadySent_ = 0;
  // The key that ended a pause: its text and its repeats while held go no further.
  bool dropText_ = false;
  int heldResumeKey_ = 0;
  std::optional<Clock::time_point> titleBackAt_;

  Clock::time_point lastPump_, lastLook_;
  bool eventsMayWait(Clock::time_point now) const;
  std::optional<int> displayFd_;  // the X server's connection, when the window is on one
  bool pictureWaiting_ = false;   // a picture was dropped while the model ran late
  std::int64_t frameSeen_ = 0;    // the next frame boundary at the last sync
  std::int64_t lastSync_ = 0;     // model time at the last sync
  bool anchored_ = false;
  Clock::time_point anchorReal_;
  std::int64_t anchorModel_ = 0;
};

}  // namespace hoplark
