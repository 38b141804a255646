#include "hosts/web/web_keys.h"

#include <array>
#include <utility>

#include "machine/cp437.h"

namespace hoplark {

namespace {

using Kind = PcKey::Kind;

constexpr std::array<std::pair<std::string_view, Kind>, 14> kNamedKeys = {{
    {"Escape", Kind::Esc},
    {"Enter", Kind::Enter},
    {"NumpadEnter", Kind::Enter},
    {"Backspace", Kind::Backspace},
    {"Tab", Kind::Tab},
    {"Space", Kind::Space},
    {"ArrowUp", Kind::Up},
    {"ArrowDown", Kind::Down},
    {"ArrowLeft", Kind::Left},
    {"ArrowRight", Kind::Right},
    {"Home", Kind::Home},
    {"End", Kind::End},
    {"PageUp", Kind::PgUp},
    {"PageDown", Kind::PgDn},
}};

// "Numpad0".."Numpad9" and "F1".."F12": the number after the prefix, or nothing.
std::optional<int> numberAfter(std::string_view code, std::string_view prefix, int low, int high) {
  if (!code.starts_with(prefix) || code.size() == prefix.size() || code.size() > prefix.size() + 2)
    return std::nullopt;
  int n = 0;
  for (const char c : code.substr(prefix.size())) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return std::nullopt;
  return n;
}

}  // namespace

std::optional<PcKey> pcKeyForCode(std::string_view code, char32_t typed, unsigned state) {
  for (const auto& [name, kind] : kNamedKeys) {
    if (code == name) return PcKey{kind};
  }
  if (auto pad = numberAfter(code, "Numpad", 0, 9)) return PcKey{Kind::Keypad, 0, *pad};
  if (auto f = numberAfter(code, "F", 1, 12)) return PcKey{Kind::F, 0, *f};
  if (state & (kWebCtrl | kWebAlt)) return std::nullopt;
  const char byte = cp437Byte(typed);
  if (byte == 0) return std::nullopt;
  PcKey key;
  key.kind = byte == ' ' ? Kind::Space : Kind::Char;
  key.ch = byte == ' ' ? 0 : byte;
  return key;
}

ShiftState shiftStateForBits(unsigned state) {
  ShiftState shift;
  shift.leftShift = (state & kWebShift) != 0;
  shift.ctrl = (state & kWebCtrl) != 0;
  shift.alt = (state & kWebAlt) != 0;
  shift.numLock = (state & kWebNumLock) != 0;
  shift.capsLock = (state & kWebCapsLock) != 0;
  shift.scrollLock = (state & kWebScrollLock) != 0;
  return shift;
}

}  // namespace hoplark
