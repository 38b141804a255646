#include "app/player_input.h"

#include <utility>

#include "app/key_help.h"
#include "machine/machine_port.h"
#include "machine/program_end.h"

namespace hoplark {

char textAlsoSent(const PcKey& key) {
  if (key.kind == PcKey::Kind::Space) return ' ';
  if (key.kind == PcKey::Kind::Keypad) return static_cast<char>('0' + key.n);
  return 0;
}

PlayerInput::PlayerInput(PlayerInputOptions options, WindowActions& window)
    : options_(std::move(options)), window_(window), tap_(options_.recorder) {
  if (options_.script) player_.emplace(std::move(*options_.script), &tap_);
  if (options_.settings) classicKeys_ = options_.settings->classicKeys;
}

bool PlayerInput::keyDown(MachinePort& machine, const HostKey& key) {
  const KeyUse use = options_.bindings.use(key.chord, machine.readingLine());
  if (standstill_ == Standstill::Options) {
    if (!key.repeat && !key.shiftOrLock) optionsKey(machine, key);
    return false;
  }
  if (standingStill()) {
    goesOn(machine, key, use);
    return false;
  }
  textAlreadySent_ = 0;
  dropText_ = key.repeat && key.code == heldResumeKey_;
  if (dropText_) return false;
  takeState(machine, key.state);
  if (asksToLeave(machine, key)) {
    dropText_ = true;
    standStill(Standstill::LeavePrompt);
    return false;
  }
  if (use.kind != KeyUse::Kind::AsTyped) {
    // The key stands for an action or for nothing: what it types goes no further.
    dropText_ = true;
    if (use.kind == KeyUse::Kind::Nothing) return false;
    if (keyRow(use.action).place == KeyPlace::Game) return deliverAction(machine, use.action);
    if (!key.repeat) windowAction(machine, use.action);
    return false;
  }
  if (!key.key) return false;
  textAlreadySent_ = key.alsoTyped;
  return deliver(machine, *key.key);
}

namespace {

// The answers to "Leave the game?" that leave: Esc, Y, or the key the player bound to leaving.
bool leavesFromPrompt(const KeyChord& chord, const KeyUse& use) {
  if (use.kind == KeyUse::Kind::Action && use.action == KeyAction::Quit) return true;
  return !chord.alt && !chord.ctrl && (chord.key == "Esc" || chord.key == "Y");
}

}  // namespace

// The modern layout's leave key asks first; in line input (the speed, a name) keys type as struck.
bool PlayerInput::asksToLeave(const MachinePort& machine, const HostKey& key) const {
  return options_.askBeforeLeaving && !key.repeat && !machine.readingLine() &&
         options_.bindings.actionOf(key.chord) == KeyAction::Quit;
}

// Whether a key ends the standstill: any but a held key's repeat, the shift and lock keys and the
// window's full screen and screenshot, which do their work meanwhile. The key that ends it goes
// no further, nor do its text and its repeats.
void PlayerInput::goesOn(const MachinePort& machine, const HostKey& key, const KeyUse& use) {
  if (key.repeat || key.shiftOrLock) return;
  if (use.kind == KeyUse::Kind::Action &&
      (use.action == KeyAction::FullScreen || use.action == KeyAction::SaveScreenshot)) {
    windowAction(machine, use.action);
    return;
  }
  if (standstill_ == Standstill::LeavePrompt) leaveWhenGoneOn_ = leavesFromPrompt(key.chord, use);
  swallow(key);
  standstill_ = Standstill::None;
}

// The key goes no further, nor do its text and its repeats while it is held.
void PlayerInput::swallow(const HostKey& key) {
  heldResumeKey_ = key.code;
  dropText_ = true;
  textAlreadySent_ = 0;
}

void PlayerInput::keyUp(MachinePort& machine, int code, const ShiftState& state) {
  if (code == heldResumeKey_) heldResumeKey_ = 0;
  if (!standingStill()) takeState(machine, state);
}

bool PlayerInput::text(MachinePort& machine, std::string_view cp437) {
  if (standingStill()) return false;
  if (dropText_) {
    dropText_ = false;
    return false;
  }
  std::string_view typed = cp437;
  if (textAlreadySent_ != 0 && !typed.empty() && typed.front() == textAlreadySent_) {
    typed.remove_prefix(1);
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

bool PlayerInput::pad(MachinePort& machine, const PadCommand& command) {
  switch (command.kind) {
    case PadCommand::Kind::Press:
      // Line input reads what is typed: a gamepad types nothing there.
      return !machine.readingLine() && deliverAction(machine, command.action);
    case PadCommand::Kind::Leave:
      return deliverAction(machine, KeyAction::Quit, true);
    case PadCommand::Kind::Pause:
      standStill(Standstill::Paused);
      return false;
  }
  return false;
}

void PlayerInput::padGoesOn(const std::optional<PadCommand>& command) {
  leaveWhenGoneOn_ = command && command->kind == PadCommand::Kind::Leave;
  standstill_ = Standstill::None;
}

void PlayerInput::focusGained() {
  if (standstill_ == Standstill::Paused) standstill_ = Standstill::None;
}

void PlayerInput::goneOn(MachinePort& machine) {
  if (!leaveWhenGoneOn_) return;
  leaveWhenGoneOn_ = false;
  deliverAction(machine, KeyAction::Quit, true);
}

void PlayerInput::standStill(Standstill kind) {
  if (!standingStill()) standstill_ = kind;
}

std::string PlayerInput::overlay() const {
  switch (standstill_) {
    case Standstill::Paused:
      return std::string(kPausedText);
    case Standstill::KeyHelp:
      return keyHelpText(options_.bindings, options_.settings.has_value());
    case Standstill::LeavePrompt:
      return std::string(kLeavePromptText);
    case Standstill::Options:
      return optionsScreen_ ? optionsScreen_->text() : std::string();
    case Standstill::None:
      break;
  }
  return "";
}

void PlayerInput::windowAction(const MachinePort& machine, KeyAction action) {
  switch (action) {
    case KeyAction::FullScreen:
      window_.toggleFullScreen();
      break;
    case KeyAction::SaveScreenshot:
      window_.saveScreenshot(machine);
      break;
    case KeyAction::Pause:
      standStill(Standstill::Paused);
      break;
    case KeyAction::KeyHelp:
      standStill(Standstill::KeyHelp);
      break;
    case KeyAction::Options:
      if (!options_.settings || standingStill()) break;
      optionsScreen_.emplace(*options_.settings);
      standStill(Standstill::Options);
      break;
    default:
      break;
  }
}

bool PlayerInput::deliver(MachinePort& machine, const PcKey& key) {
  // The player took over the keyboard: the script stops where it stands.
  if (scriptPlaying()) {
    if (options_.say) options_.say("replay interrupted");
    player_->stop();
    handOver(machine);
  }
  const std::optional<KeyPress> press = keyPressFor(key, state_);
  if (!press) return false;
  tap_.key(machine.now(), key);
  machine.keyboard().press(*press);
  return true;
}

bool PlayerInput::deliverAction(MachinePort& machine, KeyAction action, bool throughTrap) {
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

void PlayerInput::takeState(MachinePort& machine, const ShiftState& state) {
  if (state == state_) return;
  // While a script plays, its own states are in force and recorded; the player's count once the
  // player takes over.
  if (!scriptPlaying()) tap_.states(machine.now(), state_, state);
  state_ = state;
}

void PlayerInput::closed(MachinePort& machine) {
  closed_ = true;
  tap_.quit(machine.now());
  machine.endProgram(kExitEnded);
}

// A key on the options screen; the key that closes it goes no further, nor its text.
void PlayerInput::optionsKey(MachinePort& machine, const HostKey& key) {
  swallow(key);
  optionChanged(machine, optionsScreen_->key(key.chord));
}

void PlayerInput::padOnOptions(MachinePort& machine, const PadCommand& command) {
  if (standstill_ == Standstill::Options) optionChanged(machine, optionsScreen_->pad(command));
}

void PlayerInput::optionChanged(MachinePort& machine, OptionChange change) {
  if (change == OptionChange::None) return;
  if (change == OptionChange::Closed) {
    standstill_ = Standstill::None;
    return;
  }
  options_.settings = optionsScreen_->settings();
  // The keys count at once, in this game's layout; a new layout waits for the next game.
  if (change == OptionChange::Keys) {
    options_.bindings = KeyBindings(classicKeys_, options_.settings->keyBindings);
  }
  window_.optionChanged(machine, change, *optionsScreen_);
}

void PlayerInput::newGame(int heldKey) {
  standstill_ = Standstill::None;
  leaveWhenGoneOn_ = false;
  textAlreadySent_ = 0;
  dropText_ = false;
  heldResumeKey_ = heldKey;
  state_ = ShiftState();
  if (options_.settings) {
    classicKeys_ = options_.settings->classicKeys;
    options_.bindings = KeyBindings(classicKeys_, options_.settings->keyBindings);
    options_.askBeforeLeaving = !classicKeys_;
  }
}

void PlayerInput::sync(MachinePort& machine, SyncPoint point) {
  if (!scriptPlaying()) return;
  player_->sync(machine, point);
  if (player_->finished()) handOver(machine);
}

// The recording goes on from the script's lock and shift states to the player's.
void PlayerInput::handOver(MachinePort& machine) {
  tap_.states(machine.now(), player_->state(), state_);
}

std::int64_t PlayerInput::deadline() const {
  return player_ ? player_->deadline() : Host::kNever;
}

std::int64_t PlayerInput::nextAtKeyWait() const {
  return player_ ? player_->nextAtKeyWait() : Host::kNever;
}

}  // namespace hoplark
