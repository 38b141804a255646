/*
 * Builds the text of a key script in memory: the constructor writes the header, and add appends
 * one timed line for each event, its words chosen by the event's kind. Key names and paths pass
 * through one quoting helper on the way. Lines stand in the order of the calls and nothing sorts
 * them by time.
 */
#include "app/key_script_writer.h"

#include <algorithm>
#include <stdexcept>

#include "app/time_of_day.h"

namespace hoplark {

namespace {

// A word as the reader reads it back: in quotes when it would not stand alone, and when it holds
// a carriage return, which the reader drops at the end of a line.
std::string scriptWord(const std::string& text) {
  bool plain = !text.empty() && text[0] != '#' && text[0] != '"';
  // A blank, tab or carriage return anywhere forces quotes, while '#' and '"' do so only as the
  // first character: a"b stays as it is.
  for (char c : text) plain = plain && c != ' ' && c != '\t' && c != '\r';
  if (plain) return text;
  std::string quoted = "\"";
  // A quote inside the word is doubled, so say "hi" becomes "say ""hi""".
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string keyWord(const PcKey& key) {
  const std::optional<std::string> name = pcKeyName(key);
  if (!name) {
    throw std::invalid_argument("no key of a script types the code " +
                                std::to_string(static_cast<unsigned char>(key.ch)));
  }
  return scriptWord(*name);
}

std::string eventWords(const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::Key:
      return keyWord(event.key);
    case ScriptEvent::Kind::SetLock: {
      const char* lock = event.lock == Lock::Num    ? "numlock"
                         : event.lock == Lock::Caps ? "capslock"
                                                    : "scrolllock";
      return std::string(lock) + (event.on ? " on" : " off");
    }
    case ScriptEvent::Kind::SetModifier: {
      const char* modifier = event.modifier == Modifier::Shift  ? "shift"
                             : event.modifier == Modifier::Ctrl ? "ctrl"
                                                                : "alt";
      return std::string(modifier) + (event.on ? " down" : " up");
    }
    case ScriptEvent::Kind::Screenshot:
      return "screenshot " + scriptWord(event.path);
    case ScriptEvent::Kind::Text:
      return "text " + scriptWord(event.path);
    case ScriptEvent::Kind::Quit:
      break;
  }
  return "quit";
}

}  // namespace

KeyScriptWriter::KeyScriptWriter(std::uint32_t seed, std::int64_t startCentis,
                                 std::optional<bool> classicKeys,
                                 std::optional<int> practiceLevel) {
  text_ = "# A recorded game: play it again with --input.\nseed " + std::to_string(seed) +
          "\nstart " + timeOfDayText(startCentis) + "\n";
  // When no layout is given the script has no keys line at all, which is not the same as naming
  // the default.
  if (classicKeys) text_ += *classicKeys ? "keys classic\n" : "keys modern\n";
  if (practiceLevel) text_ += "level " + std::to_string(*practiceLevel) + "\n";
}

void KeyScriptWriter::add(std::int64_t modelMicros, const ScriptEvent& event) {
  const std::int64_t micros = std::max<std::int64_t>(0, modelMicros);
  std::string fraction = std::to_string(micros % 1000000);
  // Keeps the zeros in front: 1050000 microseconds leave 50000, padded to 050000, so the line
  // starts @1.050000; unpadded it would read as 1.5 seconds.
  fraction.insert(0, 6 - fraction.size(), '0');
  // The whole line is put together before it is appended, so when eventWords throws, text_ is left
  // as it was.
  text_ += "@" + std::to_string(micros / 1000000) + "." + fraction + " " + eventWords(event) + "\n";
}

const std::string& KeyScriptWriter::text() const {
  return text_;
}

}  // namespace hoplark
