/*
 * Translates the browser's key names two ways: into a PC key, by physical name first and by typed
 * character second, and into a USB usage, through which the bindings are looked up. For one
 * key-down, hostKeyFor carries the physical half and typedText the character half; both ask
 * namedKey, so a key that goes by its physical name yields no text as well. boundKeyEvents walks
 * the same list of physical keys to tell the page which chords have an action.
 */
#include "hosts/web/web_keys.h"

#include <array>
#include <functional>
#include <utility>

#include "app/key_names.h"
#include "machine/cp437.h"

namespace hoplark {

namespace {

using Kind = PcKey::Kind;

// Enter and NumpadEnter give the same PC key here, but their usages differ (40 and 88), so the two
// remain distinct where usages are compared.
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

// The physical keys the browser names outside the runs of letters, digits, function keys and
// keypad digits, by their USB usages (the HID keyboard page).
constexpr auto kCodeUsages = std::to_array<std::pair<std::string_view, int>>({
    {"Enter", 40},        {"Escape", 41},         {"Backspace", 42},
    {"Tab", 43},          {"Space", 44},          {"Minus", 45},
    {"Equal", 46},        {"BracketLeft", 47},    {"BracketRight", 48},
    {"Backslash", 49},    {"Semicolon", 51},      {"Quote", 52},
    {"Backquote", 53},    {"Comma", 54},          {"Period", 55},
    {"Slash", 56},        {"Pause", 72},          {"Insert", 73},
    {"Home", 74},         {"PageUp", 75},         {"Delete", 76},
    {"End", 77},          {"PageDown", 78},       {"ArrowRight", 79},
    {"ArrowLeft", 80},    {"ArrowDown", 81},      {"ArrowUp", 82},
    {"NumpadDivide", 84}, {"NumpadMultiply", 85}, {"NumpadSubtract", 86},
    {"NumpadAdd", 87},    {"NumpadEnter", 88},    {"NumpadDecimal", 99},
});

// The shift, Ctrl, Alt, system and lock keys: they change states, and type nothing.
constexpr std::string_view kShiftAndLockCodes[] = {
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight",  "MetaLeft",
    "MetaRight", "OSLeft",     "OSRight",     "CapsLock",     "NumLock", "ScrollLock"};

// "Numpad0".."Numpad9" and "F1".."F12": the number after the prefix, or nothing.
std::optional<int> numberAfter(std::string_view code, std::string_view prefix, int low, int high) {
  // One or two characters must follow the prefix. That keeps n at 99 or less and turns away
  // "NumpadEnter" by its length, and "F" alone for having no number.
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

// The keys that go by their physical key.
std::optional<PcKey> namedKey(std::string_view code) {
  for (const auto& [name, kind] : kNamedKeys) {
    if (code == name) return PcKey{kind};
  }
  if (auto pad = numberAfter(code, "Numpad", 0, 9)) return PcKey{Kind::Keypad, 0, *pad};
  if (auto f = numberAfter(code, "F", 1, 12)) return PcKey{Kind::F, 0, *f};
  return std::nullopt;
}

std::optional<char> typedByte(char32_t typed, unsigned state) {
  // Tested before the conversion, so a letter pressed with Ctrl or Alt gives no byte even though
  // the browser still reports its character.
  if (state & (kWebCtrl | kWebAlt)) return std::nullopt;
  const char byte = cp437Byte(typed);
  if (byte == 0) return std::nullopt;
  return byte;
}

bool shiftOrLock(std::string_view code) {
  for (const std::string_view c : kShiftAndLockCodes) {
    if (code == c) return true;
  }
  return false;
}

// The host's own number for a key, to know its repeats: its usage, else one of its name's.
int keyNumber(std::string_view code, int usage) {
  if (usage != 0) return usage;
  // Bit 16 keeps these numbers, 0x10000 to 0x1FFFF, apart from the usages, which end at 99 here.
  return 0x10000 | static_cast<int>(std::hash<std::string_view>{}(code)&0xFFFF);
}

// Every physical key the bindings can name, with its usage.
template <typename Visit>
void forEachNamedCode(Visit visit) {
  // The letters' usages run on from 4, so KeyN is 4 + 13 = 17.
  for (char c = 'A'; c <= 'Z'; ++c) visit("Key" + std::string(1, c), 4 + (c - 'A'));
  for (int d = 1; d <= 9; ++d) visit("Digit" + std::to_string(d), 29 + d);
  // Zero comes after nine in the usages: Digit9 is 29 + 9 = 38 and Digit0 is 39, so it stands
  // outside the loop. The keypad's zero does likewise, 98 after Numpad9's 97.
  visit("Digit0", 39);
  for (int f = 1; f <= 12; ++f) visit("F" + std::to_string(f), 57 + f);
  for (int d = 1; d <= 9; ++d) visit("Numpad" + std::to_string(d), 88 + d);
  visit("Numpad0", 98);
  for (const auto& [name, usage] : kCodeUsages) visit(std::string(name), usage);
}

}  // namespace

std::optional<PcKey> pcKeyForCode(std::string_view code, char32_t typed, unsigned state) {
  // The physical name wins whatever was typed and whatever is held: Numpad7 with '7' typed is
  // keypad key 7, not the character, and Ctrl or Alt does not suppress it as it does a character.
  if (auto key = namedKey(code)) return key;
  const std::optional<char> byte = typedByte(typed, state);
  if (!byte) return std::nullopt;
  PcKey key;
  // A space typed by a key other than the space bar also becomes the Space kind, with ch left at 0
  // instead of holding the character.
  key.kind = *byte == ' ' ? Kind::Space : Kind::Char;
  key.ch = *byte == ' ' ? 0 : *byte;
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

int usageOfCode(std::string_view code) {
  int found = 0;
  forEachNamedCode([&](const std::string& name, int usage) {
    // The walk visits every name and cannot stop early; testing found first keeps the first match
    // and spares the later comparisons.
    if (found == 0 && name == code) found = usage;
  });
  return found;
}

HostKey hostKeyFor(std::string_view code, unsigned state, bool repeat) {
  const int usage = usageOfCode(code);
  HostKey key;
  // Shift is not given to the chord; it travels in the state below.
  key.chord = {keyNameOfUsage(usage), (state & kWebAlt) != 0, (state & kWebCtrl) != 0};
  key.key = namedKey(code);
  key.code = keyNumber(code, usage);
  key.repeat = repeat;
  key.shiftOrLock = shiftOrLock(code);
  key.state = shiftStateForBits(state);
  return key;
}

std::string typedText(std::string_view code, char32_t typed, unsigned state) {
  // Enter or a keypad digit already reached the front end as hostKeyFor's key, so its character
  // must not be typed a second time.
  if (namedKey(code)) return {};
  const std::optional<char> byte = typedByte(typed, state);
  return byte ? std::string(1, *byte) : std::string();
}

std::string boundKeyEvents(const KeyBindings& bindings) {
  std::string lines;
  forEachNamedCode([&](const std::string& code, int usage) {
    // Each key is tried plain, with Ctrl, with Alt and with both, so one key can give up to four
    // lines.
    for (const bool alt : {false, true}) {
      for (const bool ctrl : {false, true}) {
        const KeyUse use = bindings.use({keyNameOfUsage(usage), alt, ctrl}, false);
        if (use.kind != KeyUse::Kind::Action) continue;
        // The flags stand in the order Alt, Ctrl: an action on Ctrl+F1 gives "F1 0 1 " and then
        // its name.
        lines += code + (alt ? " 1" : " 0") + (ctrl ? " 1 " : " 0 ") +
                 std::string(keyRow(use.action).name) + "\n";
      }
    }
  });
  return lines;
}

}  // namespace hoplark
