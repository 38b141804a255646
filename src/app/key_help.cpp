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

}  // namespace

std::string keyHelpText(const KeyBindings& bindings) {
  std::string text = "Keys as bound now; any key goes on\n";
  for (const KeyRow& row : keyRows()) {
    std::string action(row.name);
    std::replace(action.begin(), action.end(), '_', ' ');
    text += columns(action, 12, bindings.namesOf(row.action));
  }
  text += "\nGamepad:\n";
  for (const PadRow& row : padRows()) text += columns(std::string(row.buttons), 18, row.does);
  text.pop_back();
  return text;
}

}  // namespace hoplark
