#include "app/key_help.h"

#include <algorithm>

#include "app/gamepad.h"

namespace hoplark {

namespace {

// A line of two columns, cut to the width.
std::string columns(std::string left, std::size_t width, std::string_view right) {
  left.resize(std::max(left.size() + 1, width), ' ');
  std::string line = left + std::string(right);
  if (line.size() > kKeyHelpWidth) line = line.substr(0, kKeyHelpWidth - 3) + "...";
  return line + "\n";
}

// An action's keys as bound now. Jumping straight up has no key of its own until the player binds
// one, but the climbing keys do it off a ladder: the help says so rather than "no key".
std::string keysShown(const KeyBindings& bindings, KeyAction action) {
  if (action == KeyAction::JumpUp && bindings.keysOf(action).empty() &&
      !bindings.keysOf(KeyAction::ClimbUp).empty()) {
    return bindings.namesOf(KeyAction::ClimbUp) + " off a ladder";
  }
  return bindings.namesOf(action);
}

}  // namespace

std::string keyHelpText(const KeyBindings& bindings, bool optionsScreen) {
  std::string text = "Keys as bound now; any key goes on\n";
  for (const KeyRow& row : keyRows()) {
    if (row.action == KeyAction::Options && !optionsScreen) continue;
    std::string action(row.name);
    std::replace(action.begin(), action.end(), '_', ' ');
    text += columns(action, 12, keysShown(bindings, row.action));
  }
  text += "\nGamepad:\n";
  for (const PadRow& row : padRows()) text += columns(std::string(row.does), 12, row.buttons);
  text.pop_back();
  return text;
}

}  // namespace hoplark
