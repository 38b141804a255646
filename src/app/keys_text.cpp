#include "app/keys_text.h"

namespace hoplark {

KeysRead readKeysText(std::string_view text) {
  // The text is the body of a [keys] section: read as one, its lines one further down.
  SettingsRead read = parseSettings("[keys]\n" + std::string(text));
  for (SettingsFault& fault : read.faults) {
    if (fault.line > 0) --fault.line;
  }
  return {std::move(read.settings.keyBindings), std::move(read.faults)};
}

std::string keysText(const KeyBindings& bindings) {
  std::string text;
  for (const KeyRow& row : keyRows()) {
    const std::string names = chordNames(bindings.keysOf(row.action));
    text += std::string(row.name) + " =" + (names.empty() ? "" : " " + names) + "\n";
  }
  return text;
}

}  // namespace hoplark
