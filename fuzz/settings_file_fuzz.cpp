// hoplark.ini and the keys kept apart from it: any text reads as settings or as no settings file;
// a rewrite of a settings file reads back as the settings it was given, adds no fault, keeps the
// file's byte-order mark and line ends, and a second rewrite changes nothing; every chord a text
// names, and every binding the keys' text reads, reads back from its name as itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/key_bindings.h"
#include "app/key_names.h"
#include "app/keys_text.h"
#include "app/settings.h"
#include "fuzz_check.h"

namespace hoplark {
namespace {

void checkChordReadsBack(const KeyChord& chord) {
  const std::optional<KeyChord> back = parseKeyChord(chordName(chord));
  fuzz::require(back == chord, "a chord's name reads back as the chord");
}

bool crlf(std::string_view text) {
  const std::size_t end = text.find('\n');
  return end != std::string_view::npos && end > 0 && text[end - 1] == '\r';
}

// The settings a window run would keep: those read, with a window of its own.
void checkRewrite(std::string_view text, const SettingsRead& read) {
  Settings settings = read.settings;
  settings.window = WindowSize{641, 401};
  settings.fullscreen = !settings.fullscreen;
  const std::string rewritten = settingsText(settings, text);
  const SettingsRead back = parseSettings(rewritten);
  if (!back.settingsFile) {
    // Only by growing past the largest file, which the file's writer refuses to write.
    fuzz::require(rewritten.size() > kLargestSettingsFile, "a rewrite is text");
    return;
  }
  fuzz::require(back.settings == settings, "a rewrite reads back as the settings");
  fuzz::require(back.faults.size() <= read.faults.size(), "a rewrite adds no fault");
  fuzz::require(settingsText(settings, rewritten) == rewritten, "a second rewrite changes nothing");
  fuzz::require(rewritten.starts_with("\xEF\xBB\xBF") == text.starts_with("\xEF\xBB\xBF"),
                "a rewrite keeps the byte-order mark");
  if (text.find('\n') != std::string_view::npos) {
    fuzz::require(crlf(rewritten) == crlf(text), "a rewrite keeps the line ends");
  }
}

void checkKeys(std::string_view text) {
  const KeysRead read = readKeysText(text);
  for (const KeyOverride& binding : read.bindings) {
    for (const KeyChord& chord : binding.keys) checkChordReadsBack(chord);
  }
  for (const bool classic : {false, true}) {
    const KeyBindings bound(classic, read.bindings);
    const KeysRead again = readKeysText(keysText(bound));
    fuzz::require(again.faults.empty(), "the keys as bound read without faults");
    const KeyBindings rebound(classic, again.bindings);
    for (const KeyRow& row : keyRows()) {
      fuzz::require(rebound.keysOf(row.action) == bound.keysOf(row.action),
                    "the keys as bound read back as themselves");
    }
  }
}

}  // namespace
}  // namespace hoplark

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const hoplark::SettingsRead read = hoplark::parseSettings(text);
  if (read.settingsFile) hoplark::checkRewrite(text, read);
  hoplark::checkKeys(text);
  if (const std::optional<hoplark::KeyChord> chord = hoplark::parseKeyChord(text)) {
    hoplark::checkChordReadsBack(*chord);
  }
  return 0;
}
