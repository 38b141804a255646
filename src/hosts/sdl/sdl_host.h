#pragma once
// The window host: a window showing the picture, an audio device playing the speaker, the
// keyboard, and model time kept close to real time.
//
// Keys the host keeps for itself, which never reach the game and are never recorded (as the
// player bound them; by default): F11 and Alt+Enter toggle full screen, F12 saves a screenshot,
// Pause pauses, F1 shows the key help. A pause (also when the window loses the focus) freezes the
// whole model, shows "Paused" over the picture and ends with any key but a shift or lock key, or
// any gamepad button, which then goes no further, or when the focus comes back; the key help
// freezes it the same way and ends with a key or a button. Keys the player bound to the game's
// actions reach the game as the keys of those actions, and a gamepad's presses as the keys they
// stand for (app/gamepad.h). A replayed script gives way to the player at the first key typed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/key_bindings.h"
#include "app/key_script.h"
#include "app/key_script_writer.h"
#include "app/renderer_choice.h"
#include "app/script_player.h"
#include "hosts/sdl/window_state.h"
#include "machine/host.h"
#include "machine/keyboard.h"

union SDL_Event;

namespace hoplark {

struct PadCommand;
class SdlAudio;
class SdlGamepads;
class SdlVideo;
class WavWriter;

struct SdlHostOptions {
  // The window is scale times 320x240 (320x200 with square pixels); with whole multiples at 4:3,
  // the blocks of scale across (960x800 for 3).
  int scale = 3;
  // The window's size in normal mode; 0 for the size the scale gives.
  int windowWidth = 0, windowHeight = 0;
  bool fullscreen = false;
  bool aspect = true;                   // each pixel 1.2 times as tall as wide
  bool integerScale = false;            // whole multiples only, the rest letterboxed
  Renderer renderer = Renderer::Auto;   // the graphics card's textures or the processor's pass
  bool sound = true;                    // open an audio device
  std::optional<KeyScript> script;      // played into the live game
  KeyScriptWriter* recorder = nullptr;  // receives every key and every lock or shift change
  WavWriter* wav = nullptr;             // receives the speaker's samples
  KeyBindings bindings;                 // the keys as the player bound them
  // The window's title, and the folder where F12 saves the picture.
  std::string title = "Hoplark";
  std::filesystem::path pictureFolder = ".";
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

  void sync(MachinePort& machine, SyncPoint point) override;
  std::int64_t deadline() const override;
  void present(MachinePort& machine) override;
  void audio(std::span<const std::int16_t> samples) override;
  std::int64_t soundLookahead() const override;
  void audioAhead(std::span<const std::int16_t> samples) override;
  void ended() override;
  std::int64_t idleUntil(MachinePort& machine) override;
  void showFatal(MachinePort& machine, std::string_view message) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Session;

  // Each returns whether a key went into the keyboard.
  bool pumpEvents(MachinePort& machine);
  bool handleEvent(MachinePort& machine, const SDL_Event& event);
  bool handleKeyDown(MachinePort& machine, const SDL_Event& event);
  bool handleText(MachinePort& machine, const char* text);
  bool deliver(MachinePort& machine, const PcKey& key);
  // The PC key of one of the game's actions; Esc for leaving gets through as with NumLock on
  // when `throughTrap`, as a gamepad's leaving does.
  bool deliverAction(MachinePort& machine, KeyAction action, bool throughTrap = false);
  bool runPadCommand(MachinePort& machine, const PadCommand& command);
  // A key bound to full screen or the screenshot: done, unless a repeat. False for any other key.
  bool windowKey(MachinePort& machine, const SDL_Event& event);
  void windowAction(MachinePort& machine, KeyAction action);
  void saveShownPicture(const MachinePort& machine);
  void restoreTitleWhenDue();
  // Takes the lock and shift states in force, recording each change.
  void noteState(MachinePort& machine, std::uint16_t modifiers);
  void takeState(MachinePort& machine, const ShiftState& now);
  [[noreturn]] void windowClosed(MachinePort& machine);
  // Redraws after what can spoil the window's picture; false for an event that is none of them.
  bool redrawEvent(const SDL_Event& event);

  // The pause and the key help: return when the player goes on. The focus coming back ends a
  // pause (which losing it began), not the key help.
  void pause(MachinePort& machine);
  void showKeyHelp(MachinePort& machine);
  void standStill(MachinePort& machine, std::string label, bool focusEnds);
  void waitToGoOn(MachinePort& machine, bool focusEnds);
  bool goesOn(MachinePort& machine, const SDL_Event& event);
  bool padGoesOn(const SDL_Event& event);
  void waitEvent(SDL_Event& event);

  // Sleeps while model time, `later` microseconds on, runs more than aheadLimit ahead.
  void keepPace(MachinePort& machine, Clock::duration aheadLimit, std::int64_t later = 0);
  void keepFramePace(MachinePort& machine);
  Clock::duration lateBy(const MachinePort& machine) const;
  void showWaitingPicture(MachinePort& machine);
  // Model time `model` stands at real time `real`, for the pace and for the sound.
  void anchorAt(Clock::time_point real, std::int64_t model);
  void sleepUntil(MachinePort& machine, Clock::time_point target);

  SdlHostOptions options_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlGamepads> pads_;
  std::optional<ScriptPlayer> player_;

  ShiftState state_;
  char textAlreadySent_ = 0;
  // The key that ended a pause: its text and its repeats while held go no further.
  bool dropText_ = false;
  int heldResumeKey_ = 0;
  std::optional<Clock::time_point> titleBackAt_;
  bool padLeaves_ = false;  // Back+Start ended a pause: the game is left once it goes on

  Clock::time_point lastPump_, lastLook_;
  bool eventsMayWait(Clock::time_point now) const;
  void noteQuietDisplay();
  bool waitForDisplay(Clock::duration longest);
  Clock::time_point realTimeOf(std::int64_t model) const;
  std::int64_t modelTimeAt(Clock::time_point real) const;
  std::optional<int> displayFd_;  // the X server's connection, when the window is on one
  bool pictureWaiting_ = false;   // a picture was dropped while the model ran late
  std::int64_t frameSeen_ = 0;    // the next frame boundary at the last sync
  std::int64_t lastSync_ = 0;     // model time at the last sync
  bool anchored_ = false;
  Clock::time_point startReal_;  // when the model's clock started, for the pace's report
  std::int64_t startModel_ = 0;
  Clock::time_point anchorReal_;
  std::int64_t anchorModel_ = 0;
};

}  // namespace hoplark
