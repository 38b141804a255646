#pragma once
// The keyboard service: key texts, the type-ahead buffer and the key traps, and the key layouts.
//
// The buffer holds the texts of the old PC's keyboard service (the classic layout): printable
// characters as themselves, Enter, Backspace, Tab and Esc as their control codes, every other key
// as character 0 and its scan code; the keypad gives digits only while NumLock is on. The key
// traps judge each press by its scan code and state, so the layout never changes what they do.
//
// The modern layout, the default, is applied where the game reads keys outside line input: the
// arrow keys and the navigation keys (the keypad's with NumLock off, and the grey ones) give the
// direction digits, so that the keypad plays whatever NumLock says and the arrows play too:
//   Left "4"   Right "6"   Up "8"   Down "2"   Home "7"   PgUp "9"
// Line input always reads the classic texts, and every other key keeps its classic text.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace hoplark {

// Lock and shift states at the moment of a press.
struct ShiftState {
  bool leftShift = false, rightShift = false, ctrl = false, alt = false;
  bool numLock = false, capsLock = false, scrollLock = false, insert = false;
  // The state byte the key traps compare: both Shift bits when either Shift is down, Ctrl, Alt,
  // NumLock and CapsLock; ScrollLock and Insert are left out.
  std::uint8_t trapByte() const;
  bool operator==(const ShiftState&) const = default;
};

// One key press as the keyboard service sees it: its key text (one character, or character 0
// and the scan code) and its scan code.
struct KeyPress {
  std::string text;
  std::uint8_t scanCode = 0;
  ShiftState state;
};

class Keyboard {
 public:
  static constexpr int kBufferKeys = 15;
  static constexpr int kTraps = 26;

  // Defines trap n (1..kTraps) as a two-byte key definition: shift-state byte, scan code.
  void defineTrap(int n, std::string_view definition);
  void enableTrap(int n);
  void disableTrap(int n);

  // Offers a press. Returns false when an enabled trap absorbed it or the buffer was full.
  bool press(const KeyPress& key);
  // The next key text, or "" when none is waiting.
  std::string poll();
  bool empty() const { return buffer_.empty(); }
  void clear() { buffer_.clear(); }

 private:
  struct Trap {
    bool defined = false, enabled = false;
    std::uint8_t stateByte = 0, scanCode = 0;
  };
  std::array<Trap, kTraps + 1> traps_{};
  std::deque<std::string> buffer_;
};

// The modern layout's text for a classic key text: a direction digit for the keys above, the text
// itself for any other.
std::string modernKeyText(std::string classic);

}  // namespace hoplark
