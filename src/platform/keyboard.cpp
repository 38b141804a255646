/*
 * Key texts queue first in, first out: press appends its key's text to the buffer, poll takes the
 * oldest, or an empty string when none waits.
 */
#include "platform/keyboard.h"

// Placeholder: being written.
namespace hoplark {
std::uint8_t ShiftState::trapByte() const {
  return 0;
}
void Keyboard::defineTrap(int, std::string_view) {}
void Keyboard::enableTrap(int) {}
void Keyboard::disableTrap(int) {}
bool Keyboard::press(const KeyPress& key) {
  buffer_.push_back(key.text);
  return true;
}
std::string Keyboard::poll() {
  if (buffer_.empty()) return {};
  std::string k = buffer_.front();
  buffer_.pop_front();
  return k;
}
}  // namespace hoplark
