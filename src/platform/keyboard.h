#pragma once
// The keyboard service: key texts, the type-ahead buffer and the key traps.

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

}  // namespace hoplark
