#include "platform/input_items.h"

// Placeholder: being written.
namespace hoplark {
std::optional<float> parseNumberItem(std::string_view) {
  return 0.0f;
}
std::optional<std::string> parseTextLine(std::string_view line) {
  return std::string(line);
}
}  // namespace hoplark
