#include "app/recording_tap.h"

namespace hoplark {

void RecordingTap::add(std::int64_t now, ScriptEvent event) {
  if (!writer_) return;
  event.when = When::At;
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
  const auto lock = [&](bool before, bool after, Lock which) {
    if (before == after) return;
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::SetLock;
    event.lock = which;
    event.on = after;
    add(now, event);
  };
  const auto modifier = [&](bool before, bool after, Modifier which) {
    if (before == after) return;
    ScriptEvent event;
    event.kind = ScriptEvent::Kind::SetModifier;
    event.modifier = which;
    event.on = after;
    add(now, event);
  };
  lock(was.numLock, is.numLock, Lock::Num);
  lock(was.capsLock, is.capsLock, Lock::Caps);
  lock(was.scrollLock, is.scrollLock, Lock::Scroll);
  modifier(was.leftShift, is.leftShift, Modifier::Shift);
  modifier(was.ctrl, is.ctrl, Modifier::Ctrl);
  modifier(was.alt, is.alt, Modifier::Alt);
}

void RecordingTap::quit(std::int64_t now) {
  ScriptEvent event;
  event.kind = ScriptEvent::Kind::Quit;
  add(now, event);
}

}  // namespace hoplark
