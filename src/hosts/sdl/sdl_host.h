#pragma once
// The window host: a window showing the picture, an audio device playing the speaker, the
// keyboard and gamepads, and model time kept close to real time. It translates SDL's events for
// the front end (app/player_input.h: bindings, recording, the replayed script, the pause and the
// key help) and keeps pace through its map of model time (app/pacer.h); what is its own is SDL:
// the window, the device, the waits on the display.
//
// Keys the host keeps for itself, which never reach the game and are never recorded (as the
// player bound them; by default): F11 and Alt+Enter toggle full screen, F12 saves a screenshot,
// Pause pauses, F1 shows the key help.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/gamepad.h"
#include "app/key_bindings.h"
#include "app/key_script.h"
#include "app/key_script_writer.h"
#include "app/pacer.h"
#include "app/play_again.h"
#include "app/player_input.h"
#include "app/renderer_choice.h"
#include "app/settings.h"
#include "hosts/sdl/window_host.h"
#include "hosts/sdl/window_state.h"
#include "machine/host.h"

union SDL_Event;

namespace hoplark {

class DisplayWait;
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
  bool maximised = false;               // opened maximised, its normal size kept apart
  bool aspect = true;                   // each pixel 1.2 times as tall as wide
  bool integerScale = false;            // whole multiples only, the rest letterboxed
  Renderer renderer = Renderer::Auto;   // the graphics card's textures or the processor's pass
  bool sound = true;                    // open an audio device
  std::optional<KeyScript> script;      // played into the live game
  KeyScriptWriter* recorder = nullptr;  // receives every key and every lock or shift change
  WavWriter* wav = nullptr;             // receives the speaker's samples
  KeyBindings bindings;                 // the keys as the player bound them
  bool askBeforeLeaving = false;        // the modern layout's "Leave the game?"
  // The window's title, and the folder where F12 saves the picture.
  std::string title = "Hoplark";
  std::filesystem::path pictureFolder = ".";
  std::function<void(std::string_view)> say;  // the program's messages
  // The options screen (F2): the run's settings it starts from, and where each change made on it
  // is kept (hoplark.ini); no screen without `keep`.
  Settings settings;
  std::function<void(OptionChange, const Settings&)> keep;
  // The window's icon, square, 0xRRGGBB row by row; none when empty.
  std::vector<std::uint32_t> icon;
  int iconSide = 0;
  // Shown at the foot of the picture for a few seconds at the start (hoplark.ini's faults, for a
  // player who started from the menu and never sees the messages); empty for none.
  std::string notice;
  // The game's table of compositions for the X input method (compose_table.h), where the
  // install put it; empty for none.
  std::string composeTable;
};

// No window could be opened.
class SdlHostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlHost : public WindowHost, private WindowActions {
 public:
  explicit SdlHost(SdlHostOptions options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Whether the audio device plays or is being opened: the Machine then synthesises its sound.
  bool soundOpen() const override;
  WindowState windowState() const override;
  WindowState windowStateAtStart() const override;

  void sync(MachinePort& machine, SyncPoint point) override;
  std::int64_t deadline() const override;
  void present(MachinePort& machine) override;
  void audio(std::span<const std::int16_t> samples) override;
  std::int64_t soundLookahead() const override;
  void audioAhead(std::span<const std::int16_t> samples) override;
  void ended() override;
  std::int64_t idleUntil(MachinePort& machine) override;
  void showFatal(MachinePort& machine, std::string_view message) override;
  // The question to play again is asked in sdl_play_again.cpp.
  bool playAgain(MachinePort& machine) override;
  Settings chosenSettings() const override {
    return input_.chosenSettings().value_or(options_.settings);
  }

 private:
  using Clock = std::chrono::steady_clock;
  struct Session;

  // sdl_events.cpp. Each returns whether a key went into the keyboard.
  bool pumpEvents(MachinePort& machine);
  bool handleEvent(MachinePort& machine, const SDL_Event& event);
  void noteKeyCame(const MachinePort& machine);
  bool handlePad(MachinePort& machine, const SDL_Event& event,
                 const std::optional<PadCommand>& command);
  // Redraws after what can spoil the window's picture; false for an event that is none of them.
  bool redrawEvent(const SDL_Event& event);

  // sdl_standstill.cpp: the pause and the key help, the screenshot and the title.
  void standStill(MachinePort& machine);
  void waitEvent(SDL_Event& event);
  void toggleFullScreen() override;
  void saveScreenshot(const MachinePort& machine) override;
  void optionChanged(MachinePort& machine, OptionChange change,
                     const OptionsScreen& screen) override;
  void restoreTitleWhenDue();
  // A notice at the foot of the picture for a few seconds, the game going on under it; what
  // the window shows over the picture now (a standstill's label first).
  void showNotice(std::string text);
  void showLabel();

  // sdl_play_again.cpp: the answer an event gives to "Play again?", and a fresh start.
  PlayAgain answerOf(MachinePort& machine, const SDL_Event& event);
  void startAfresh(int heldKey);

  // sdl_host.cpp: real time.
  Pacer::Moment momentOf(const MachinePort& machine) const;
  void follow(MachinePort& machine, const Pacer::Step& step);
  void clockToSound();
  void showWaitingPicture(MachinePort& machine);
  void startPadsWhenDue();
  void reportStartUp() const;
  // Sleeps to the absolute target; a long sleep wakes for window events, and a key ends it early.
  void sleepUntil(MachinePort& machine, Clock::time_point target);
  void say(std::string_view message) const;

  SdlHostOptions options_;
  // For measurements: when the host began, SDL's video stood and the window opened.
  Clock::time_point began_ = Clock::now(), sdlReady_, windowOpen_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<SdlVideo> video_;
  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SdlGamepads> pads_;
  std::unique_ptr<DisplayWait> display_;
  PlayerInput input_;
  Pacer pacer_;
  std::optional<Clock::time_point> titleBackAt_;
  std::string notice_;
  std::optional<Clock::time_point> noticeEndsAt_;
  bool pictureWaiting_ = false;         // a picture was dropped while the model ran late
  bool pictureShown_ = false;           // the first picture went to the window
  bool eventsRead_ = false;             // the window's events were read once
  bool startOverSaid_ = false;          // the sound was told the start is over
  std::optional<WindowState> atStart_;  // the window as it stood then
  std::int64_t frameSeen_ = 0;          // the next frame boundary at the last sync
  std::int64_t lastSync_ = 0;           // model time at the last sync
  std::vector<double> keysAhead_;       // for measurements: ms the model stood ahead as keys came
  std::int64_t halfFrame_ = 0;  // with sound, the hand-over due between two frame boundaries
};

}  // namespace hoplark
