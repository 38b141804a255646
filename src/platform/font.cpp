#include "platform/font.h"

// Placeholder: being written.
namespace hoplark {
char32_t cp437ToUnicode(std::uint8_t code) {
  return code;
}
std::string cp437ToUtf8(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}
}  // namespace hoplark
