#pragma once
// The player's keys kept apart from hoplark.ini (the page keeps them in the browser's storage):
// the lines of a [keys] section alone, "walk_left = A, Left", read by the settings file's own
// reader, so that the action names, the key names and the messages for a bad line are the same.

#include <string>
#include <string_view>
#include <vector>

#include "app/key_bindings.h"
#include "app/settings.h"

namespace hoplark {

struct KeysRead {
  // The actions the lines bind, each with its keys, in the order of the text.
  std::vector<KeyOverride> bindings;
  // The lines that could not be used, numbered from the text's first line; they bind nothing.
  std::vector<SettingsFault> faults;
};

KeysRead readKeysText(std::string_view text);

// The keys of every action as bound now, one line each as the text above writes them: what the
// player starts from when binding keys anew.
std::string keysText(const KeyBindings& bindings);

}  // namespace hoplark
