/*
 * Turns keys, state changes and the quit into script events, which all pass through add to be
 * stamped with the model time and written. Without a writer nothing is recorded, so callers need
 * not check first.
 */
#include "app/recording_tap.h"

namespace hoplark {

void RecordingTap::add(std::int64_t now, ScriptEvent event) {
  if (!writer_) return;
  event.when = When::At;
  // Model time is in microseconds: a now of 1500000 becomes 1.5 seconds.
  event.seconds = static_cast<double>(now) / 1e6;
  writer_->add(now, event);
}

void RecordingTap::key(std::int64_t now, const PcKey& key) {
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::Key;
  event.key = key;
  add(now, event);
}

void RecordingTap::states(std::int64_t now, const ShiftState& was, const ShiftState& is) {
  if (!writer_) return;
  // Only a state that differs gives an event, carrying its new value: numLock going from false to
  // true writes one SetLock with on true.
  const auto change = [&](bool before, bool after, ScriptEvent event) {
    if (before == after) return;
    event.on = after;
    add(now, event);
  };
  const auto lock = [](Lock which) {
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::SetLock;
    event.lock = which;
    return event;
  };
  const auto modifier = [](Modifier which) {
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::SetModifier;
    event.modifier = which;
    return event;
  };
  change(was.numLock, is.numLock, lock(Lock::Num));
  change(was.capsLock, is.capsLock, lock(Lock::Caps));
  change(was.scrollLock, is.scrollLock, lock(Lock::Scroll));
  change(was.leftShift, is.leftShift, modifier(Modifier::Shift));
  change(was.ctrl, is.ctrl, modifier(Modifier::Ctrl));
  change(was.alt, is.alt, modifier(Modifier::Alt));
}

void RecordingTap::quit(std::int64_t now) {
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::Quit;
  add(now, event);
}

}  // namespace hoplark
