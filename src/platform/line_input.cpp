#include "platform/machine.h"

// Placeholder: being written.
namespace hoplark {
float Machine::readNumber() {
  return 0;
}
std::string Machine::readText(std::string_view) {
  return {};
}
std::string Machine::readLine(bool) {
  return {};
}
}  // namespace hoplark
