/*
 * Works through the script's events in order, delivering each once the Machine's clock and the
 * kind of sync point allow it. The host calls sync, which tests the front event with due, takes it
 * off the queue, moves the time base and the deadline on, and then hands it to apply. Lock and
 * modifier events change the shift state that later key events are translated with, so their order
 * matters.
 */
#include "app/script_player.h"

#include <cmath>
#include <string>

#include "app/message_text.h"
#include "app/picture_files.h"
#include "app/utf8_path.h"
#include "machine/machine.h"
#include "machine/machine_port.h"

namespace hoplark {

namespace {

constexpr std::int64_t kIdleGapMicros =
    100000;  // an idle event comes at least 0.1 s after the last

// Rounds to the nearest microsecond, so that a product just under a whole number is not cut one
// short.
std::int64_t toMicros(double seconds) {
  return std::llround(seconds * 1e6);
}

}  // namespace

ScriptPlayer::ScriptPlayer(KeyScript script, RecordingTap* tap)
    : script_(std::move(script)), events_(script_), tap_(tap) {
  noteDeadline();
}

std::int64_t ScriptPlayer::eventTime(const ScriptEvent& event) const {
  switch (event.when) {
    case When::At:
      return toMicros(event.seconds);
    case When::After:
      // Counts from when the last event was delivered, not when it was due: 0.5 s after one
      // delivered at 2,030,000 gives 2,530,000.
      return lastEventTime_ + toMicros(event.seconds);
    case When::Idle:
      break;
  }
  return Host::kNever;
}

void ScriptPlayer::noteDeadline() {
  deadline_ = finished() ? Host::kNever : eventTime(*events_.peek());
}

std::int64_t ScriptPlayer::nextAtKeyWait() const {
  // A finished script's deadline is already kNever, so it asks for no wake-up.
  if (finished() || events_.peek()->when != When::Idle) return deadline_;
  return lastEventTime_ + kIdleGapMicros;
}

// Needs an event still to come, since it reads the front one unchecked; sync tests finished()
// first.
bool ScriptPlayer::due(const MachinePort& machine, SyncPoint point) const {
  const ScriptEvent& event = *events_.peek();
  if (event.when != When::Idle) return machine.now() >= deadline_;
  return point == SyncPoint::KeyWait && machine.keyboard().empty() &&
         machine.now() >= lastEventTime_ + kIdleGapMicros;
}

void ScriptPlayer::sync(MachinePort& machine, SyncPoint point) {
  while (!finished() && due(machine, point)) {
    const ScriptEvent event = *events_.peek();
    events_.pop(script_);
    // Set before noteDeadline, which counts an After event from it. Both precede apply, as a quit
    // event leaves by an exception.
    lastEventTime_ = machine.now();
    noteDeadline();
    apply(machine, event);
    // A key delivered at an idle wait leaves the buffer full: the next idle event waits for the
    // game to take it.
  }
}

void ScriptPlayer::apply(MachinePort& machine, const ScriptEvent& event) {
  const ShiftState was = state_;
  switch (event.kind) {
    case ScriptEvent::Kind::Key:
      // A key that gives no press in the present shift state is neither recorded nor pressed.
      if (auto press = keyPressFor(event.key, state_)) {
        if (tap_) tap_->key(machine.now(), event.key);
        machine.keyboard().press(*press);
      }
      break;
    case ScriptEvent::Kind::SetLock: {
      bool& lock = event.lock == Lock::Num    ? state_.numLock
                   : event.lock == Lock::Caps ? state_.capsLock
                                              : state_.scrollLock;
      lock = event.on;
      if (tap_) tap_->states(machine.now(), was, state_);
      break;
    }
    case ScriptEvent::Kind::SetModifier: {
      bool& modifier = event.modifier == Modifier::Shift  ? state_.leftShift
                       : event.modifier == Modifier::Ctrl ? state_.ctrl
                                                          : state_.alt;
      modifier = event.on;
      if (tap_) tap_->states(machine.now(), was, state_);
      break;
    }
    case ScriptEvent::Kind::Screenshot:
      if (!script_.writesDumps) break;  // kept for its time alone (see key_script.h)
      if (std::string failure;
          !writeScreenshot(machine.screen(), script_.dumpFolder / utf8Path(event.path), &failure)) {
        machine.report("cannot write the screenshot " + shownText(event.path) + ": " + failure);
      }
      break;
    case ScriptEvent::Kind::Text:
      if (!script_.writesDumps) break;
      if (std::string failure;
          !writeTextDump(machine.screen(), script_.dumpFolder / utf8Path(event.path), &failure)) {
        machine.report("cannot write the text dump " + shownText(event.path) + ": " + failure);
      }
      break;
    case ScriptEvent::Kind::Quit:
      machine.endProgram(kExitEnded);
  }
}

}  // namespace hoplark
