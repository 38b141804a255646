/*
 * Turns a parsed key script into one string per event: shown walks allEvents in order, and show
 * joins the timing prefix from whenName to the event's kind and details. keyNumber builds the same
 * text that show falls back to for a key without a form of its own, so an expectation can name the
 * enumerator instead of its number.
 */
#pragma once
// Key script events as short readable texts, so that tables can say what they expect.

#include <cstdio>
#include <string>
#include <vector>

#include "app/key_script.h"

namespace hoplark::testing {

inline const char* whenName(When when) {
  return when == When::At ? "@" : when == When::After ? "+" : "idle ";
}

// One event as a short readable text, so tables can say what they expect.
inline std::string show(const ScriptEvent& e) {
  std::string out = whenName(e.when);
  // An idle event has no time to show, so its prefix carries its own blank; a relative event of
  // 0.25 seconds begins "+0.25 ".
  if (e.when != When::Idle) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g ", e.seconds);
    out += seconds;
  }
  switch (e.kind) {
    case ScriptEvent::Kind::Key:
      switch (e.key.kind) {
        case PcKey::Kind::Char:
          return out + "char " + std::string(1, e.key.ch);
        case PcKey::Kind::Keypad:
          return out + "keypad " + std::to_string(e.key.n);
        case PcKey::Kind::F:
          return out + "F " + std::to_string(e.key.n);
        default:
          return out + "key " + std::to_string(static_cast<int>(e.key.kind));
      }
    case ScriptEvent::Kind::SetLock:
      return out + "lock " + std::to_string(static_cast<int>(e.lock)) + (e.on ? " on" : " off");
    case ScriptEvent::Kind::SetModifier:
      return out + "modifier " + std::to_string(static_cast<int>(e.modifier)) +
             (e.on ? " down" : " up");
    case ScriptEvent::Kind::Screenshot:
      return out + "screenshot [" + e.path + "]";
    case ScriptEvent::Kind::Text:
      return out + "text [" + e.path + "]";
    case ScriptEvent::Kind::Quit:
      return out + "quit";
  }
  // Reached only if kind holds none of the values above, since every case returns.
  return out + "?";
}

inline std::vector<std::string> shown(const KeyScript& script) {
  std::vector<std::string> out;
  for (const ScriptEvent& e : allEvents(script)) out.push_back(show(e));
  return out;
}

inline std::string keyNumber(PcKey::Kind kind) {
  return "key " + std::to_string(static_cast<int>(kind));
}

}  // namespace hoplark::testing
