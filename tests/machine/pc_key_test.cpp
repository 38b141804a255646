// The keys of the PC's keyboard: the key press each makes, and the names scripts write them by.

#include "machine/pc_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace hoplark {
namespace {

// One key with the text expected under each NumLock setting. The scan code is listed once because
// it belongs to the key, whatever text it makes.
struct PressCase {
  const char* name;
  PcKey key;
  std::string numLockOff;  // key text with NumLock off ("-" for none)
  std::string numLockOn;
  std::uint8_t scan;
};

// Text of a key that has no character: a zero byte, then the scan code. The braces build a
// two-byte string; one made from a plain literal would end at the zero byte and be empty.
std::string ext(char scan) {
  return std::string{'\0', scan};
}

TEST(PcKey, KeyPressForEveryKey) {
  using K = PcKey::Kind;
  // With NumLock off, KP7 makes the same text as Home, since '\x47' is 'G', while KP5 makes no
  // press at all. A character carries the scan code of the key it is typed with, so "!" and "1"
  // share 0x02. The byte 0x82 keeps its text but has scan code 0, and '\r' given as Char gets the
  // 0x1c of Enter.
  const PressCase cases[] = {
      {"Esc", {K::Esc}, "\x1b", "\x1b", 0x01},
      {"Enter", {K::Enter}, "\r", "\r", 0x1c},
      {"Backspace", {K::Backspace}, "\b", "\b", 0x0e},
      {"Tab", {K::Tab}, "\t", "\t", 0x0f},
      {"Space", {K::Space}, " ", " ", 0x39},
      {"Up", {K::Up}, ext('H'), ext('H'), 0x48},
      {"Down", {K::Down}, ext('P'), ext('P'), 0x50},
      {"Left", {K::Left}, ext('K'), ext('K'), 0x4b},
      {"Right", {K::Right}, ext('M'), ext('M'), 0x4d},
      {"Home", {K::Home}, ext('G'), ext('G'), 0x47},
      {"End", {K::End}, ext('O'), ext('O'), 0x4f},
      {"PgUp", {K::PgUp}, ext('I'), ext('I'), 0x49},
      {"PgDn", {K::PgDn}, ext('Q'), ext('Q'), 0x51},
      {"KP0", {K::Keypad, 0, 0}, ext('\x52'), "0", 0x52},
      {"KP1", {K::Keypad, 0, 1}, ext('\x4f'), "1", 0x4f},
      {"KP2", {K::Keypad, 0, 2}, ext('\x50'), "2", 0x50},
      {"KP3", {K::Keypad, 0, 3}, ext('\x51'), "3", 0x51},
      {"KP4", {K::Keypad, 0, 4}, ext('\x4b'), "4", 0x4b},
      {"KP5", {K::Keypad, 0, 5}, "-", "5", 0x4c},
      {"KP6", {K::Keypad, 0, 6}, ext('\x4d'), "6", 0x4d},
      {"KP7", {K::Keypad, 0, 7}, ext('\x47'), "7", 0x47},
      {"KP8", {K::Keypad, 0, 8}, ext('\x48'), "8", 0x48},
      {"KP9", {K::Keypad, 0, 9}, ext('\x49'), "9", 0x49},
      {"F1", {K::F, 0, 1}, ext('\x3b'), ext('\x3b'), 0x3b},
      {"F2", {K::F, 0, 2}, ext('\x3c'), ext('\x3c'), 0x3c},
      {"F10", {K::F, 0, 10}, ext('\x44'), ext('\x44'), 0x44},
      {"F11", {K::F, 0, 11}, ext('\x85'), ext('\x85'), 0x85},
      {"F12", {K::F, 0, 12}, ext('\x86'), ext('\x86'), 0x86},
      {"a", {K::Char, 'a'}, "a", "a", 0x1e},
      {"A as written", {K::Char, 'A'}, "A", "A", 0x1e},
      {"1 of the digit row", {K::Char, '1'}, "1", "1", 0x02},
      {"0 of the digit row", {K::Char, '0'}, "0", "0", 0x0b},
      {"6 of the digit row", {K::Char, '6'}, "6", "6", 0x07},
      {"!", {K::Char, '!'}, "!", "!", 0x02},
      {"=", {K::Char, '='}, "=", "=", 0x0d},
      {"q", {K::Char, 'q'}, "q", "q", 0x10},
      {"]", {K::Char, ']'}, "]", "]", 0x1b},
      {"~", {K::Char, '~'}, "~", "~", 0x29},
      {"backslash", {K::Char, '\\'}, "\\", "\\", 0x2b},
      {"m", {K::Char, 'm'}, "m", "m", 0x32},
      {"?", {K::Char, '?'}, "?", "?", 0x35},
      {"a code page byte", {K::Char, '\x82'}, "\x82", "\x82", 0},
      {"Esc as a character", {K::Char, '\x1b'}, "\x1b", "\x1b", 0x01},
      {"Enter as a character", {K::Char, '\r'}, "\r", "\r", 0x1c},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(c.name);
    ShiftState off, on;
    off.capsLock = true;  // a lock that changes no key text
    on.numLock = true;
    // With Shift held, the keypad must still give digits and "a" must stay "a": the state is
    // handed on with the press and does not alter a character already chosen.
    on.leftShift = true;
    const std::optional<KeyPress> pressOff = keyPressFor(c.key, off);
    const std::optional<KeyPress> pressOn = keyPressFor(c.key, on);
    // Stops before an empty result is dereferenced. With NumLock on, each key listed makes a
    // press, so this side needs no "-" case.
    ASSERT_TRUE(pressOn);
    EXPECT_EQ(pressOn->text, c.numLockOn);
    EXPECT_EQ(pressOn->scanCode, c.scan);
    EXPECT_EQ(pressOn->state, on);
    if (c.numLockOff == "-") {
      EXPECT_FALSE(pressOff);
    } else {
      ASSERT_TRUE(pressOff);
      EXPECT_EQ(pressOff->text, c.numLockOff);
      EXPECT_EQ(pressOff->scanCode, c.scan);
      EXPECT_EQ(pressOff->state, off);
    }
  }
}

TEST(PcKey, EveryNameReadsBackAsItsKey) {
  using K = PcKey::Kind;
  const struct {
    PcKey key;
    const char* name;
  } cases[] = {
      {{K::Esc}, "Esc"},     {{K::Enter}, "Enter"},       {{K::Backspace}, "Backspace"},
      {{K::Tab}, "Tab"},     {{K::Space}, "Space"},       {{K::Up}, "Up"},
      {{K::Down}, "Down"},   {{K::Left}, "Left"},         {{K::Right}, "Right"},
      {{K::Home}, "Home"},   {{K::End}, "End"},           {{K::PgUp}, "PgUp"},
      {{K::PgDn}, "PgDn"},   {{K::Keypad, 0, 0}, "KP0"},  {{K::Keypad, 0, 9}, "KP9"},
      {{K::F, 0, 1}, "F1"},  {{K::F, 0, 12}, "F12"},      {{K::Char, 'a'}, "a"},
      {{K::Char, '#'}, "#"}, {{K::Char, '\xe1'}, "\xe1"},
  };
  // Goes from key to name and back. Kind, character and number are all compared, so KP9 cannot
  // pass by coming back as the character 9.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pcKeyName(c.key), c.name);
    const std::optional<PcKey> read = pcKeyNamed(c.name);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind, c.key.kind);
    EXPECT_EQ(read->ch, c.key.ch);
    EXPECT_EQ(read->n, c.key.n);
  }
}

// A Char holding a space, carriage return or escape takes the name of the special key, so its name
// does not read back as Char: "Enter" gives K::Enter.
TEST(PcKey, ControlCharactersAreNamedAsTheirKeysAndOthersNotAtAll) {
  using K = PcKey::Kind;
  EXPECT_EQ(pcKeyName({K::Char, ' '}), "Space");
  EXPECT_EQ(pcKeyName({K::Char, '\r'}), "Enter");
  EXPECT_EQ(pcKeyName({K::Char, '\x1b'}), "Esc");
  EXPECT_EQ(pcKeyName({K::Char, '\x01'}), std::nullopt);
  EXPECT_EQ(pcKeyName({K::Char, '\x7f'}), std::nullopt);
  // Lower case is accepted here. Keypad names end at KP9, and a blank is written "Space", so the
  // next two read as no key.
  EXPECT_EQ(pcKeyNamed("pgdn")->kind, K::PgDn);
  EXPECT_EQ(pcKeyNamed("kp10"), std::nullopt);
  EXPECT_EQ(pcKeyNamed(" "), std::nullopt);
}

}  // namespace
}  // namespace hoplark
