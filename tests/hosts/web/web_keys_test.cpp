#include "hosts/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hoplark {
namespace {

// The key text a browser's key event gives the game, by the keyboard service's rules.
std::string textFor(std::string_view code, char32_t typed, unsigned state) {
  const std::optional<PcKey> key = pcKeyForCode(code, typed, state);
  if (!key) return "(none)";
  const std::optional<KeyPress> press = keyPressFor(*key, shiftStateForBits(state));
  return press ? press->text : "(no text)";
}

struct KeyCase {
  const char* name;
  const char* code;
  char32_t typed;
  unsigned state;
  std::string text;
};

TEST(WebKeysTest, EventsGiveTheWindowsKeyTexts) {
  const std::string zero(1, '\0');
  const KeyCase cases[] = {
      {"letter", "KeyN", U'N', kWebShift, "N"},
      {"digit row", "Digit5", U'5', 0, "5"},
      {"space by its key", "Space", U' ', 0, " "},
      {"enter", "Enter", 0, 0, "\r"},
      {"keypad enter", "NumpadEnter", 0, 0, "\r"},
      {"escape", "Escape", 0, kWebNumLock, "\x1b"},
      {"backspace", "Backspace", 0, 0, "\b"},
      {"left arrow", "ArrowLeft", 0, 0, zero + "K"},
      {"page up", "PageUp", 0, 0, zero + "I"},
      {"keypad 7 with NumLock", "Numpad7", U'7', kWebNumLock, "7"},
      {"keypad 7 without NumLock", "Numpad7", 0, 0, zero + "G"},
      {"keypad point types its character", "NumpadDecimal", U'.', kWebNumLock, "."},
      {"F1", "F1", 0, 0, zero + ";"},
      {"accented letter in code page 437", "KeyE", U'\u00e9', 0, "\x82"},
      {"character the PC lacks", "KeyE", U'\u20ac', 0, "(none)"},
      {"Ctrl shortcut", "KeyR", U'r', kWebCtrl, "(none)"},
      {"Alt shortcut", "KeyF", U'f', kWebAlt, "(none)"},
      {"a key's name, not a character", "ShiftLeft", 0, kWebShift, "(none)"},
      {"F13 is past the vocabulary", "F13", 0, 0, "(none)"},
      {"NumpadAdd without its character", "NumpadAdd", 0, 0, "(none)"},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(textFor(c.code, c.typed, c.state), c.text) << c.name;
  }
}

TEST(WebKeysTest, StateBitsSetTheLocksAndShiftsTheEscTrapJudges) {
  const ShiftState all = shiftStateForBits(kWebShift | kWebCtrl | kWebAlt | kWebNumLock |
                                           kWebCapsLock | kWebScrollLock);
  EXPECT_TRUE(all.leftShift && all.ctrl && all.alt && all.numLock && all.capsLock &&
              all.scrollLock);
  EXPECT_FALSE(all.rightShift);
  EXPECT_EQ(shiftStateForBits(0), ShiftState{});
  EXPECT_EQ(shiftStateForBits(kWebScrollLock).trapByte(), 0) << "ScrollLock lets no Esc through";
  EXPECT_NE(shiftStateForBits(kWebNumLock).trapByte(), 0);
}

}  // namespace
}  // namespace hoplark
