#pragma once
// The player's hands on the game, the same for every host: a host turns its own events into the
// calls below and carries out the few window actions asked of it; the rest is done here.
//
// Keys the player bound to the game's actions reach the game as the keys of those actions, a
// gamepad's presses as the keys they stand for (app/gamepad.h), and every other key as struck,
// with the lock and shift states the host says are in force. Every key and state change that
// reaches the Machine is recorded (app/recording_tap.h), the replayed script's too. A replayed
// script plays into the live game, with its own lock and shift states, and gives way to the
// player at the first key typed.
//
// The pause and the key help are states of their own: while one stands, the host lets no model
// time pass and shows overlay() over its copy of the picture (never the game's screen, so neither
// a screenshot, a dump nor a recording holds it). A pause (also when the focus is lost) ends with
// any key but a shift or lock key or the window's full screen and screenshot, which do their work
// meanwhile, or any gamepad button, which then goes no further, or when the
// focus comes back; the key help ends the same way but for the focus. The options screen (F2,
// app/options_screen.h) is one more: the keys and the gamepad work it until it closes.
//
// In the modern key layout the key that leaves asks first: "Leave the game?" stands still like
// the pause, Esc or Y (or the leave key itself) leaves and any other key plays on. Leaving then
// delivers Esc with NumLock on for that press alone, as the gamepad's leave does, so that the
// game's own ending runs; the classic layout keeps the old PC's Esc rule as it is.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/gamepad.h"
#include "app/key_bindings.h"
#include "app/key_script.h"
#include "app/options_screen.h"
#include "app/recording_tap.h"
#include "app/script_player.h"
#include "machine/host.h"
#include "machine/keyboard.h"

namespace hoplark {

class MachinePort;

// A key struck on the host's keyboard, as the host reads it.
struct HostKey {
  KeyChord chord;            // its name with Alt and Ctrl, as the bindings name keys
  std::optional<PcKey> key;  // the PC key it gives by itself, if any
  // The character a text event may bring after this key for the same press (textAlsoSent).
  char alsoTyped = 0;
  int code = 0;              // the host's own number for the key, to know its repeats
  bool repeat = false;       // a held key's repeat
  bool shiftOrLock = false;  // a shift, Ctrl, Alt, system or lock key
  ShiftState state;          // the lock and shift states in force
};

// What the host does when the player asks the window for it.
class WindowActions {
 public:
  virtual ~WindowActions() = default;
  virtual void toggleFullScreen() = 0;
  virtual void saveScreenshot(const MachinePort& machine) = 0;
  // A change made on the options screen, for the host to apply and keep (the keys are the
  // front end's own, applied already). None by default: a host without the screen.
  virtual void optionChanged(MachinePort& /*machine*/, OptionChange /*change*/,
                             const OptionsScreen& /*screen*/) {}
};

// What the standstills say over the picture (the key help is app/key_help.h's).
inline constexpr std::string_view kPausedText = "Paused\n\nAny key goes on";
inline constexpr std::string_view kLeavePromptText =
    "Leave the game?\n\nEsc or Y leaves\nany other key plays on";

struct PlayerInputOptions {
  KeyBindings bindings = KeyBindings();
  std::optional<KeyScript> script;            // played into the live game
  KeyScriptWriter* recorder = nullptr;        // receives every key and every lock or shift change
  std::function<void(std::string_view)> say;  // the program's messages; none when empty
  bool askBeforeLeaving = false;              // the modern layout's "Leave the game?"
  // What the options screen (F2) starts from: the run's settings; no screen when empty.
  std::optional<Settings> settings;
};

// The character a text event may carry for this key after its key-down: Space, or a keypad
// key's digit (whether the press types it is the keyboard service's decision), or 0.
char textAlsoSent(const PcKey& key);

class PlayerInput {
 public:
  enum class Standstill { None, Paused, KeyHelp, LeavePrompt, Options };

  PlayerInput(PlayerInputOptions options, WindowActions& window);

  // Each of these returns whether a key went into the keyboard.
  bool keyDown(MachinePort& machine, const HostKey& key);
  bool text(MachinePort& machine, std::string_view cp437);
  bool pad(MachinePort& machine, const PadCommand& command);
  void keyUp(MachinePort& machine, int code, const ShiftState& state);
  // Takes the lock and shift states in force, recording each change.
  void takeState(MachinePort& machine, const ShiftState& state);

  void focusLost() { standStill(Standstill::Paused); }
  void focusGained();
  // A gamepad's button pressed while the game stands still: it goes on, and for Back with Start
  // leaves once it does. Nothing held goes any further.
  void padGoesOn(const std::optional<PadCommand>& command);
  // A gamepad's command while the options screen is shown.
  void padOnOptions(MachinePort& machine, const PadCommand& command);
  // The settings as the options screen left them (the run's while it was never shown).
  std::optional<Settings> chosenSettings() const { return options_.settings; }
  // The game goes on after standing still: a leave asked meanwhile is delivered now.
  void goneOn(MachinePort& machine);
  // The window was closed: the recording ends there and so does the game.
  [[noreturn]] void closed(MachinePort& machine);
  bool windowClosed() const { return closed_; }
  // A new game on a fresh Machine: nothing of the last one's standstill or lock states stays;
  // the host's key `heldKey` that started it goes no further while held (0 for none).
  void newGame(int heldKey);

  // The replayed script: its events due now, and when the next is.
  void sync(MachinePort& machine, SyncPoint point);
  std::int64_t deadline() const;
  std::int64_t nextAtKeyWait() const;
  // Whether the replayed script still plays: the player has not taken over, and it has events left.
  bool scriptPlaying() const { return player_ && !player_->finished(); }

  Standstill standstill() const { return standstill_; }
  bool standingStill() const { return standstill_ != Standstill::None; }
  // What is shown over the picture while the game stands still; empty otherwise.
  std::string overlay() const;
  const KeyBindings& bindings() const { return options_.bindings; }
  // The player bound the keys anew during the game: they count from the next key on.
  void rebind(KeyBindings bindings) { options_.bindings = std::move(bindings); }

 private:
  bool deliver(MachinePort& machine, const PcKey& key);
  // The script stopped or came to its end: the player's states are in force from now on.
  void handOver(MachinePort& machine);
  // Esc for leaving gets through as with NumLock on when `throughTrap`.
  bool deliverAction(MachinePort& machine, KeyAction action, bool throughTrap = false);
  void windowAction(const MachinePort& machine, KeyAction action);
  void goesOn(const MachinePort& machine, const HostKey& key, const KeyUse& use);
  void standStill(Standstill kind);
  bool asksToLeave(const MachinePort& machine, const HostKey& key) const;
  void optionsKey(MachinePort& machine, const HostKey& key);
  void swallow(const HostKey& key);
  void optionChanged(MachinePort& machine, OptionChange change);

  PlayerInputOptions options_;
  WindowActions& window_;
  RecordingTap tap_;
  std::optional<ScriptPlayer> player_;
  ShiftState state_;
  Standstill standstill_ = Standstill::None;
  bool leaveWhenGoneOn_ = false;
  bool closed_ = false;
  std::optional<OptionsScreen> optionsScreen_;
  bool classicKeys_ = false;  // the layout of this game, which a change on the screen awaits
  char textAlreadySent_ = 0;
  // The key that ended a standstill: its text and its repeats while held go no further.
  bool dropText_ = false;
  int heldResumeKey_ = 0;
};

}  // namespace hoplark
