// The Machine's line input, its readNumber and readText (machine.cpp holds the rest of the
// Machine): an edited line typed at the cursor, then read as one number or one text item.

#include <algorithm>
#include <optional>

#include "machine/input_items.h"
#include "machine/machine.h"

namespace hoplark {

namespace {

constexpr const char* kRedo = "Redo from start";

bool isTypedCharacter(const std::string& key) {
  if (key.size() != 1) return false;
  const auto code = static_cast<unsigned char>(key[0]);
  return code >= 0x20 && code != 0x7f;
}

}  // namespace

float Machine::readNumber() {
  for (;;) {
    if (const std::optional<float> value = parseNumberItem(readLine(LineInput::Number)))
      return *value;
    printText(kRedo, true);
  }
}

std::string Machine::readText(std::string_view prompt) {
  for (;;) {
    printText(prompt);
    if (std::optional<std::string> text = parseTextLine(readLine(LineInput::Text))) return *text;
    printText(kRedo, true);
  }
}

// Reads keys until Enter, echoing them in the text colour at the cursor. Backspace takes back the
// last character and blanks its cell, also when it stands at the end of the row above. The keys
// come in the classic layout, so that an arrow key types no digit.
std::string Machine::readLine(LineInput kind) {
  struct Reading {
    LineInput& now;
    Reading(LineInput& n, LineInput kind) : now(n) { now = kind; }
    ~Reading() { now = LineInput::None; }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
  } reading(lineInput_, kind);
  std::string line;
  for (;;) {
    const std::string key = pollClassicKey(true);
    if (key == "\r") {
      endLine();
      return line;
    }
    if (key == "\b") {
      if (line.empty()) continue;
      line.pop_back();
      int row = screen_.cursorRow(), column = screen_.cursorColumn() - 1;
      if (column < 1) {
        column = Screen::kColumns;
        row = std::max(1, row - 1);
      }
      screen_.setCursor(row, column);
      printText(" ");
      screen_.setCursor(row, column);
      continue;
    }
    if (isTypedCharacter(key) && line.size() < kLongestLine) {
      line += key;
      printText(key);
    }
  }
}

}  // namespace hoplark
