// The window host with a gamepad, end to end inside the test: a window on an X server of the
// test's own and SDL's virtual joystick, which SDL's game controller API maps as a gamepad,
// plugged in while the window is open. Its presses reach the Machine's keyboard as the keys they
// stand for, the recording holds those keys, and the recording replays headless with no gamepad.

#include "hosts/sdl/sdl_gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/key_script_writer.h"
#include "hosts/sdl/sdl_host.h"
#include "machine/machine_port.h"
#include "support/test_game.h"
#include "support/x_session.h"

namespace hoplark {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A window host and its Machine, a recording of what it delivers, and a virtual gamepad.
class PadWindow {
 public:
  PadWindow() : recorder_(7, 0, false) {
    // The test's X server has no window manager to give the window the focus, and a gamepad's
    // events go to a window without it only when asked.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SdlHostOptions options;
    options.sound = false;
    options.scale = 1;
    options.recorder = &recorder_;
    options.pictureFolder = folder_.path();
    host_ = std::make_unique<SdlHost>(std::move(options));
    machine_ = std::make_unique<MachinePort>(*host_, testing::testConfig());
  }
  ~PadWindow() { unplug(); }
  PadWindow(const PadWindow&) = delete;
  PadWindow& operator=(const PadWindow&) = delete;

  void plugIn() {
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int index = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    id_ = SDL_JoystickInstanceID(joystick_);
    keysFor(150ms);  // the host notices it at its next look at the events, and opens it
  }
  void unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
    }
    joystick_ = nullptr;
    keysFor(50ms);
  }

  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, b, down ? 1 : 0);
  }
  void axis(SDL_GameControllerAxis a, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value));
  }

  // Lets the model run for this long of real time; the key texts the game would read meanwhile.
  std::string keysFor(Clock::duration span) {
    std::string keys;
    for (const auto end = Clock::now() + span; Clock::now() < end;) {
      machine_->waitUntil(machine_->now() + 5000, false, false);
      while (!machine_->keyboard().empty()) keys += machine_->keyboard().poll();
    }
    return keys;
  }
  // A press and its release, the key texts they gave.
  std::string tap(SDL_GameControllerButton b) {
    button(b, true);
    std::string keys = keysFor(60ms);
    button(b, false);
    return keys + keysFor(60ms);
  }

  MachinePort& machine() { return *machine_; }
  std::string recording() const { return recorder_.text(); }

 private:
  testing::ScratchFolder folder_;
  KeyScriptWriter recorder_;
  std::unique_ptr<SdlHost> host_;
  std::unique_ptr<MachinePort> machine_;
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

TEST(SdlGamepad, APluggedInPadPlaysAsTheKeysItStandsForAndIsRecordedSo) {
  testing::XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  PadWindow window;
  window.plugIn();

  // The d-pad and the stick walk and climb, X and B jump.
  EXPECT_EQ(window.tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "4");
  EXPECT_EQ(window.tap(SDL_CONTROLLER_BUTTON_DPAD_UP), "8");
  EXPECT_EQ(window.tap(SDL_CONTROLLER_BUTTON_X), "7");
  EXPECT_EQ(window.tap(SDL_CONTROLLER_BUTTON_B), "9");
  EXPECT_EQ(window.tap(SDL_CONTROLLER_BUTTON_A), "") << "a button of no action";
  window.axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
  EXPECT_EQ(window.keysFor(60ms), "2");
  window.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  window.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  EXPECT_EQ(window.keysFor(60ms), "6");
  window.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_EQ(window.keysFor(60ms), "");

  // Held, a direction repeats as a held key does.
  window.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  const std::string held = window.keysFor(Gamepad::kRepeatDelayMs * 1ms + 300ms);
  window.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_GE(held.size(), 4u) << held;
  EXPECT_EQ(held.find_first_not_of('6'), std::string::npos) << held;
  EXPECT_EQ(window.keysFor(100ms), "") << "let go, it stops";

  // Pulled out and plugged in again while the window is open, it plays on.
  window.unplug();
  window.plugIn();
  EXPECT_EQ(window.tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN), "2");

  // Back with Start leaves: Esc that gets through the game's Esc trap as with NumLock on, which a
  // plain Esc does not.
  window.machine().defineKeyTrap(15, std::string("\x00\x01", 2));
  window.machine().enableKeyTrap(15);
  EXPECT_FALSE(window.machine().keyboard().press(*keyPressFor(PcKey{PcKey::Kind::Esc}, {})));
  window.button(SDL_CONTROLLER_BUTTON_BACK, true);
  EXPECT_EQ(window.tap(SDL_CONTROLLER_BUTTON_START), "\x1b");
  window.button(SDL_CONTROLLER_BUTTON_BACK, false);

  const std::string recording = window.recording();
  for (const char* line : {" 4\n", " 8\n", " 7\n", " 9\n", " 2\n", " 6\n", " numlock on\n",
                           " Esc\n", " numlock off\n"}) {
    EXPECT_NE(recording.find(line), std::string::npos) << line << " in\n" << recording;
  }
  EXPECT_LT(recording.find(" numlock on\n"), recording.find(" Esc\n"));
  EXPECT_LT(recording.find(" Esc\n"), recording.find(" numlock off\n"));

  // The recording replays headless, without any gamepad, to the same key texts in order.
  testing::TestGame replay(recording, testing::testConfig(), 1);
  std::string replayed;
  replay.machine.defineKeyTrap(15, std::string("\x00\x01", 2));
  replay.machine.enableKeyTrap(15);
  replay.runPart([&](Game& g) {
    for (;;) replayed += g.m.pollKey(true);
  });
  EXPECT_EQ(replayed, "487926" + held + "2\x1b");
}

// Start pauses: the Machine stands still until a button is pressed, which goes no further.
TEST(SdlGamepad, StartPausesUntilAnyButton) {
  testing::XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  PadWindow window;
  window.plugIn();
  std::atomic<bool> wentOn = false;
  std::thread player([&] {
    std::this_thread::sleep_for(400ms);
    window.button(SDL_CONTROLLER_BUTTON_A, true);
    for (int i = 0; i < 100 && !wentOn; ++i) std::this_thread::sleep_for(50ms);
    if (!wentOn) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);  // the pause never ended: the window closes and the test fails
    }
  });
  const std::int64_t modelBefore = window.machine().now();
  const Clock::time_point before = Clock::now();
  window.button(SDL_CONTROLLER_BUTTON_START, true);
  std::string keys;
  try {
    keys = window.keysFor(100ms);
  } catch (const ProgramEnd&) {
    ADD_FAILURE() << "the pause did not end at the button";
  }
  wentOn = true;
  player.join();
  EXPECT_GE(Clock::now() - before, 400ms);
  EXPECT_LE(window.machine().now() - modelBefore, 150'000) << "the model stood still meanwhile";
  EXPECT_EQ(keys, "");
  window.button(SDL_CONTROLLER_BUTTON_A, false);
  window.button(SDL_CONTROLLER_BUTTON_START, false);
  EXPECT_EQ(window.keysFor(Gamepad::kRepeatDelayMs * 1ms + 100ms), "") << "nothing held repeats";
  EXPECT_EQ(window.recording().find(" Esc"), std::string::npos);
}

// Line input (the speed, a name) reads what is typed: the pad types nothing there.
TEST(SdlGamepad, LineInputTakesNothingFromThePad) {
  testing::XSession x;
  ASSERT_TRUE(x.ok()) << x.error();
  PadWindow window;
  window.plugIn();
  std::thread player([&] {
    window.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    std::this_thread::sleep_for(Gamepad::kRepeatDelayMs * 1ms + 200ms);  // held, it would repeat
    window.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&enter);
  });
  const std::string line = window.machine().readText("");
  player.join();
  EXPECT_EQ(line, "");
  EXPECT_EQ(window.tap(SDL_CONTROLLER_BUTTON_DPAD_LEFT), "4") << "outside line input it plays";
}

}  // namespace
}  // namespace hoplark
