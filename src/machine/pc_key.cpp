/*
 * Translates between key names, PcKey values and the key presses a PC keyboard would deliver.
 * pcKeyNamed and pcKeyName convert words to keys and back through one shared name table, while
 * keyPressFor gives a key its text and scan code. Character keys find their scan codes by position
 * in the keyboard rows, and navigation keys borrow those of the keypad. Nothing here keeps state,
 * so the calls can come in any order.
 */
#include "machine/pc_key.h"

#include <cstdint>
#include <utility>

namespace hoplark {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char lowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// --- Key names ---------------------------------------------------------------------------------

struct NamedKey {
  std::string_view name;
  PcKey::Kind kind;
};

// Words match these names in either case, but pcKeyName returns exactly this spelling.
constexpr NamedKey kNamedKeys[] = {
    {"Esc", PcKey::Kind::Esc},
    {"Enter", PcKey::Kind::Enter},
    {"Backspace", PcKey::Kind::Backspace},
    {"Tab", PcKey::Kind::Tab},
    {"Space", PcKey::Kind::Space},
    {"Up", PcKey::Kind::Up},
    {"Down", PcKey::Kind::Down},
    {"Left", PcKey::Kind::Left},
    {"Right", PcKey::Kind::Right},
    {"Home", PcKey::Kind::Home},
    {"End", PcKey::Kind::End},
    {"PgUp", PcKey::Kind::PgUp},
    {"PgDn", PcKey::Kind::PgDn},
};

// "KP0".."KP9" or "F1".."F12": the number after the prefix, or -1.
int numberAfter(std::string_view word, std::string_view prefix, int lowest, int highest) {
  // The word must be longer than the prefix, so "F" or "KP" alone gives -1.
  if (word.size() <= prefix.size() || !sameWord(word.substr(0, prefix.size()), prefix)) return -1;
  const std::string_view digits = word.substr(prefix.size());
  // Refusing a leading zero leaves each key one numbered spelling: "F1" is accepted, "F01" is not.
  if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return -1;
  int n = 0;
  for (char c : digits) {
    if (!isDigit(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n >= lowest && n <= highest ? n : -1;
}

// The control characters a Char key may hold, named as the keys that type them.
std::optional<std::string_view> controlKeyName(char c) {
  switch (c) {
    case ' ':
      return "Space";
    case '\r':
      return "Enter";
    case '\b':
      return "Backspace";
    case '\t':
      return "Tab";
    case '\x1b':
      return "Esc";
    default:
      return std::nullopt;
  }
}

// --- Scan codes --------------------------------------------------------------------------------

// The character keys of the PC keyboard, row by row: each row's scan codes run on from `first`.
struct KeyRow {
  // Both strings list the same keys in the same order, so an index found in either one gives the
  // same scan code.
  std::string_view plain, shifted;
  std::uint8_t first;
};

constexpr KeyRow kKeyRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1e},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2b},
};

constexpr std::uint8_t kScanEsc = 0x01, kScanBackspace = 0x0e, kScanTab = 0x0f, kScanEnter = 0x1c,
                       kScanSpace = 0x39, kScanF1 = 0x3b, kScanF11 = 0x85;

// Keypad scan codes for KP0..KP9.
constexpr std::uint8_t kKeypadScan[10] = {0x52, 0x4f, 0x50, 0x51, 0x4b,
                                          0x4c, 0x4d, 0x47, 0x48, 0x49};

// The grey cursor and navigation keys give the texts of the keypad keys in their places with
// NumLock off, whatever NumLock says: the keypad digit of that place, or -1 for another key.
int keypadPlace(PcKey::Kind kind) {
  using Kind = PcKey::Kind;
  constexpr std::pair<Kind, int> kPlaces[] = {
      {Kind::Up, 8},   {Kind::Down, 2}, {Kind::Left, 4}, {Kind::Right, 6},
      {Kind::Home, 7}, {Kind::End, 1},  {Kind::PgUp, 9}, {Kind::PgDn, 3},
  };
  for (const auto& [named, place] : kPlaces) {
    if (named == kind) return place;
  }
  return -1;
}

// Returns 0 for a character that is on none of the rows and is no control key listed below.
std::uint8_t scanCodeOf(char c) {
  for (const KeyRow& row : kKeyRows) {
    std::size_t at = row.plain.find(c);
    if (at == std::string_view::npos) at = row.shifted.find(c);
    // 'e' and 'E' are both at index 2 of the row starting at 0x10, so both give 0x12.
    if (at != std::string_view::npos) return static_cast<std::uint8_t>(row.first + at);
  }
  switch (c) {
    case ' ':
      return kScanSpace;
    case '\r':
      return kScanEnter;
    case '\b':
      return kScanBackspace;
    case '\t':
      return kScanTab;
    case '\x1b':
      return kScanEsc;
    default:
      return 0;
  }
}

KeyPress extendedKey(std::uint8_t scan, const ShiftState& state) {
  // The text is two characters, a zero and then the scan code. The braces build it from single
  // characters; a plain C string would end at the zero.
  return KeyPress{std::string{'\0', static_cast<char>(scan)}, scan, state};
}

}  // namespace

// Gives nothing for a key that types nothing or whose number is out of range. Of the shift state,
// only NumLock affects the result; the rest is just passed along.
std::optional<KeyPress> keyPressFor(const PcKey& key, const ShiftState& state) {
  using Kind = PcKey::Kind;
  // Up, for example, has place 8 and so gets scan code 0x48.
  if (const int place = keypadPlace(key.kind); place >= 0) {
    return extendedKey(kKeypadScan[place], state);
  }
  switch (key.kind) {
    case Kind::Char:
      // The character is taken as already shifted: 'a' stays "a" whatever the shift state says.
      return KeyPress{std::string(1, key.ch), scanCodeOf(key.ch), state};
    case Kind::Esc:
      return KeyPress{"\x1b", kScanEsc, state};
    case Kind::Enter:
      return KeyPress{"\r", kScanEnter, state};
    case Kind::Backspace:
      return KeyPress{"\b", kScanBackspace, state};
    case Kind::Tab:
      return KeyPress{"\t", kScanTab, state};
    case Kind::Space:
      return KeyPress{" ", kScanSpace, state};
    case Kind::Keypad: {
      // The range check must come before the number is used as an index into the scan codes.
      if (key.n < 0 || key.n > 9) return std::nullopt;
      const std::uint8_t scan = kKeypadScan[key.n];
      if (state.numLock)
        return KeyPress{std::string(1, static_cast<char>('0' + key.n)), scan, state};
      // With NumLock off, the middle keypad key has no direction to give and types nothing.
      if (key.n == 5) return std::nullopt;
      return extendedKey(scan, state);
    }
    case Kind::F:
      if (key.n < 1 || key.n > 12) return std::nullopt;
      // The codes run in two stretches: F10 is 0x3b + 9 = 0x44, while F12 is 0x85 + 1 = 0x86.
      return extendedKey(
          static_cast<std::uint8_t>(key.n <= 10 ? kScanF1 + key.n - 1 : kScanF11 + key.n - 11),
          state);
    default:
      break;
  }
  return std::nullopt;
}

bool namesItsOwnKey(char c) {
  // Where char is signed, bytes above 0x7f would be negative and fail the comparison without this
  // cast.
  const auto code = static_cast<unsigned char>(c);
  return code > 0x20 && code != 0x7f;
}

// Ignores case for the letters A to Z only; other bytes must match exactly.
bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  }
  return true;
}

std::optional<PcKey> pcKeyNamed(std::string_view word) {
  // Single characters come first and keep their case, so "F" is the letter rather than a function
  // key, "a" and "A" differ, and "5" is the character, not the keypad digit.
  if (word.size() == 1 && namesItsOwnKey(word[0])) return PcKey{PcKey::Kind::Char, word[0], 0};
  for (const NamedKey& named : kNamedKeys) {
    if (sameWord(word, named.name)) return PcKey{named.kind, 0, 0};
  }
  if (const int n = numberAfter(word, "KP", 0, 9); n >= 0) {
    return PcKey{PcKey::Kind::Keypad, 0, n};
  }
  if (const int n = numberAfter(word, "F", 1, 12); n >= 0) return PcKey{PcKey::Kind::F, 0, n};
  return std::nullopt;
}

std::optional<std::string> pcKeyName(const PcKey& key) {
  switch (key.kind) {
    case PcKey::Kind::Char:
      // Control characters are looked up first, as the next test would refuse them. A Char holding
      // a space is named "Space", which pcKeyNamed reads back as the Space kind; both give the
      // same key press.
      if (const auto name = controlKeyName(key.ch)) return std::string(*name);
      if (!namesItsOwnKey(key.ch)) return std::nullopt;
      return std::string(1, key.ch);
    case PcKey::Kind::Keypad:
      return "KP" + std::to_string(key.n);
    case PcKey::Kind::F:
      return "F" + std::to_string(key.n);
    default:
      break;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.kind == key.kind) return std::string(named.name);
  }
  return std::nullopt;
}

}  // namespace hoplark
