/*
 * Passes key presses through the traps, then queues their texts for polling. press() tries the
 * traps before it looks at the buffer, so a trapped key never takes a place in it. poll() hands
 * the texts back oldest first, and modernKeyText() translates a text without touching traps or
 * buffer.
 */
#include "machine/keyboard.h"

#include <stdexcept>

namespace hoplark {

namespace {

constexpr std::uint8_t kRightShiftBit = 0x01;
constexpr std::uint8_t kLeftShiftBit = 0x02;
constexpr std::uint8_t kCtrlBit = 0x04;
constexpr std::uint8_t kAltBit = 0x08;
constexpr std::uint8_t kNumLockBit = 0x20;
constexpr std::uint8_t kCapsLockBit = 0x40;

// The scan codes of the navigation keys the modern layout turns into direction digits.
struct DirectionKey {
  std::uint8_t scanCode;
  char digit;
};
constexpr DirectionKey kDirectionKeys[] = {
    {0x4b, '4'},  // Left
    {0x4d, '6'},  // Right
    {0x48, '8'},  // Up
    {0x50, '2'},  // Down
    {0x47, '7'},  // Home
    {0x49, '9'},  // PgUp
};

}  // namespace

std::uint8_t ShiftState::trapByte() const {
  std::uint8_t byte = 0;
  // Either Shift sets both bits, so left Shift with Ctrl gives 0x03 | 0x04 = 0x07.
  if (leftShift || rightShift) byte |= kRightShiftBit | kLeftShiftBit;
  if (ctrl) byte |= kCtrlBit;
  if (alt) byte |= kAltBit;
  if (numLock) byte |= kNumLockBit;
  if (capsLock) byte |= kCapsLockBit;
  return byte;
}

void Keyboard::defineTrap(int n, std::string_view definition) {
  if (n < 1 || n > kTraps) throw std::invalid_argument("key trap number out of range");
  if (definition.size() != 2) throw std::invalid_argument("a key trap is defined by two bytes");
  // Trap numbers index the array directly; slot 0 stays undefined and never matches. Redefining a
  // trap keeps its enabled flag.
  Trap& trap = traps_[n];
  trap.defined = true;
  trap.stateByte = static_cast<std::uint8_t>(definition[0]);
  trap.scanCode = static_cast<std::uint8_t>(definition[1]);
}

void Keyboard::enableTrap(int n) {
  if (n < 1 || n > kTraps) throw std::invalid_argument("key trap number out of range");
  traps_[n].enabled = true;
}

void Keyboard::disableTrap(int n) {
  if (n < 1 || n > kTraps) throw std::invalid_argument("key trap number out of range");
  traps_[n].enabled = false;
}

bool Keyboard::press(const KeyPress& key) {
  const std::uint8_t state = key.state.trapByte();
  for (const Trap& trap : traps_) {
    // The whole state byte must match: a trap for 0x04 (Ctrl) misses the same key with NumLock on,
    // 0x24.
    if (trap.defined && trap.enabled && trap.scanCode == key.scanCode && trap.stateByte == state) {
      return false;
    }
  }
  // An empty text is not queued, because poll() returns one to say that nothing waits.
  if (key.text.empty() || buffer_.size() >= static_cast<std::size_t>(kBufferKeys)) return false;
  buffer_.push_back(key.text);
  return true;
}

std::string Keyboard::poll() {
  if (buffer_.empty()) return {};
  std::string key = std::move(buffer_.front());
  buffer_.pop_front();
  return key;
}

std::string modernKeyText(std::string classic) {
  // A typed "K" is also 0x4b but has one character, so it stays; character 0 with 0x4b becomes
  // "4".
  if (classic.size() != 2 || classic[0] != '\0') return classic;
  for (const DirectionKey& key : kDirectionKeys) {
    if (static_cast<std::uint8_t>(classic[1]) == key.scanCode) return std::string(1, key.digit);
  }
  return classic;
}

}  // namespace hoplark
