#include "platform/key_script.h"

// Placeholder: being written.
namespace hoplark {
KeyScript parseKeyScript(const std::string&, const std::string&) {
  return {};
}
KeyScript loadKeyScript(const std::string&) {
  return {};
}
std::optional<KeyPress> keyPressFor(const ScriptKey&, const ShiftState&) {
  return std::nullopt;
}
std::optional<std::int64_t> parseTimeOfDay(const std::string&) {
  return std::nullopt;
}
KeyScriptWriter::KeyScriptWriter(std::uint32_t, std::int64_t) {}
void KeyScriptWriter::add(std::int64_t, const ScriptEvent&) {}
std::string KeyScriptWriter::text() const {
  return text_;
}
}  // namespace hoplark
