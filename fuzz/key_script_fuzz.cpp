// Key scripts: any text is read as a script or refused with a KeyScriptError; every key of a
// script is pressed; and the events of a script, written as a recorded script, read back as the
// same events.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/key_script.h"
#include "app/key_script_writer.h"
#include "fuzz_check.h"
#include "machine/pc_key.h"

namespace hoplark {
namespace {

// The sanitizers watch the look-ups of scan codes, with NumLock off and on.
void pressEveryKey(const KeyScript& script) {
  ShiftState numLock;
  numLock.numLock = true;
  for (const ScriptEvent& e : allEvents(script)) {
    if (e.kind != ScriptEvent::Kind::Key) continue;
    keyPressFor(e.key, ShiftState{});
    keyPressFor(e.key, numLock);
  }
}

bool sameEvent(const ScriptEvent& a, const ScriptEvent& b) {
  return a.kind == b.kind && a.key.kind == b.key.kind && a.key.ch == b.key.ch &&
         a.key.n == b.key.n && a.lock == b.lock && a.modifier == b.modifier && a.on == b.on &&
         a.path == b.path;
}

// Event i is written at model time i microseconds.
void checkWrittenScriptReadsBack(const KeyScript& script) {
  KeyScriptWriter writer(script.seed.value_or(0), script.startCentis.value_or(0),
                         script.classicKeys);
  const std::vector<ScriptEvent> events = allEvents(script);
  for (std::size_t i = 0; i < events.size(); ++i) {
    writer.add(static_cast<std::int64_t>(i), events[i]);
  }
  const KeyScript back = parseKeyScript(writer.text(), "written");
  fuzz::require(back.seed == script.seed.value_or(0), "the seed reads back");
  fuzz::require(back.startCentis == script.startCentis.value_or(0), "the start reads back");
  fuzz::require(back.classicKeys == script.classicKeys, "the key layout reads back");
  const std::vector<ScriptEvent> read = allEvents(back);
  fuzz::require(read.size() == events.size(), "every event reads back");
  for (std::size_t i = 0; i < read.size(); ++i) {
    fuzz::require(sameEvent(read[i], events[i]), "an event reads back as itself");
    fuzz::require(read[i].when == When::At &&
                      std::llround(read[i].seconds * 1e6) == static_cast<long long>(i),
                  "an event reads back at its time");
  }
}

}  // namespace
}  // namespace hoplark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  hoplark::KeyScript script;
  try {
    script = hoplark::parseKeyScript(text, "fuzz");
  } catch (const hoplark::KeyScriptError&) {
    return 0;
  }
  hoplark::pressEveryKey(script);
  hoplark::checkWrittenScriptReadsBack(script);
  return 0;
}
