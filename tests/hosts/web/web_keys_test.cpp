/*
 * Checks how a browser's key events become the PC's keys, the game's key texts and the chords that
 * bindings use. An event is a key code, the character typed (0 for none) and bits for the held
 * shifts and locks. One part follows events through to key texts; another checks the split between
 * hostKeyFor, for keys that act by themselves, and typedText, for characters. The rest turns
 * bindings into the list of events the page keeps from the browser, and checks that each key name
 * leads to a browser code and back.
 */
#include "hosts/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/key_names.h"

namespace hoplark {
namespace {

// The key text a browser's key event gives the game, by the keyboard service's rules.
std::string textFor(std::string_view code, char32_t typed, unsigned state) {
  // The two failures read differently: "(none)" is an event that gives no PC key at all, "(no
  // text)" a key the keyboard service gives no text for. The table expects only the first.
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
  // A std::string, since some texts begin with a zero byte, at which a C string would end.
  std::string text;
};

TEST(WebKeysTest, EventsGiveTheWindowsKeyTexts) {
  // Keys without a character give two bytes, zero and the key's scan code: the left arrow's is
  // 0x4B, the letter K. Built by count, because a literal starting with a zero byte would make an
  // empty string.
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
  // The state has a single Shift bit, which is taken as the left one, so the right shift stays off
  // even with every bit set.
  const ShiftState all = shiftStateForBits(kWebShift | kWebCtrl | kWebAlt | kWebNumLock |
                                           kWebCapsLock | kWebScrollLock);
  EXPECT_TRUE(all.leftShift && all.ctrl && all.alt && all.numLock && all.capsLock &&
              all.scrollLock);
  EXPECT_FALSE(all.rightShift);
  EXPECT_EQ(shiftStateForBits(0), ShiftState{});
  EXPECT_EQ(shiftStateForBits(kWebScrollLock).trapByte(), 0) << "ScrollLock lets no Esc through";
  EXPECT_NE(shiftStateForBits(kWebNumLock).trapByte(), 0);
}

TEST(WebKeysTest, KeyDownsGiveTheFrontEndTheKeysAsTheBindingsNameThem) {
  const struct {
    const char* code;
    unsigned state;
    // The name the bindings would use, empty for a key they cannot name. Shift is left out of it:
    // Ctrl+Shift+Q is "Ctrl+Q".
    std::string chord;
    // Set for keys that reach the game by themselves; letters and digits have none here, as their
    // text comes through typedText.
    std::optional<PcKey> key;
    bool shiftOrLock;
  } cases[] = {
      {"KeyA", 0, "A", std::nullopt, false},
      {"Digit0", 0, "0", std::nullopt, false},
      {"Comma", 0, "Comma", std::nullopt, false},
      {"Numpad7", kWebNumLock, "keypad 7", PcKey{PcKey::Kind::Keypad, 0, 7}, false},
      {"NumpadEnter", 0, "Enter", PcKey{PcKey::Kind::Enter}, false},
      {"Enter", kWebAlt, "Alt+Enter", PcKey{PcKey::Kind::Enter}, false},
      {"KeyQ", kWebCtrl | kWebShift, "Ctrl+Q", std::nullopt, false},
      {"ArrowLeft", 0, "Left", PcKey{PcKey::Kind::Left}, false},
      {"F11", 0, "F11", PcKey{PcKey::Kind::F, 0, 11}, false},
      {"Pause", 0, "Pause", std::nullopt, false},
      {"ShiftLeft", kWebShift, "", std::nullopt, true},
      {"NumLock", kWebNumLock, "", std::nullopt, true},
      {"IntlBackslash", 0, "", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const HostKey key = hostKeyFor(c.code, c.state, false);
    // An empty key means there is no chord, so only a chord with a key is given to chordName.
    EXPECT_EQ(key.chord.key.empty() ? "" : chordName(key.chord), c.chord);
    // Stops the test on a mismatch, because the next lines read through key.key wherever a key is
    // expected.
    ASSERT_EQ(key.key.has_value(), c.key.has_value());
    if (c.key) {
      EXPECT_TRUE(key.key->kind == c.key->kind && key.key->n == c.key->n);
    }
    EXPECT_EQ(key.shiftOrLock, c.shiftOrLock);
    EXPECT_EQ(key.state, shiftStateForBits(c.state));
  }
  // A key's repeats are known by its number: the same for the same key, whatever is held.
  EXPECT_EQ(hostKeyFor("KeyA", 0, false).code, hostKeyFor("KeyA", kWebShift, true).code);
  EXPECT_TRUE(hostKeyFor("KeyA", 0, true).repeat);
  // Keys the bindings cannot name still need numbers of their own, or the repeats of one would
  // pass for the other's.
  EXPECT_NE(hostKeyFor("IntlBackslash", 0, false).code, hostKeyFor("IntlRo", 0, false).code);
  EXPECT_NE(hostKeyFor("IntlBackslash", 0, false).code, 0) << "0 is no key's";
}

// The counterpart of hostKeyFor: KeyA has no key there and gives its text here, while Numpad7 has
// a key there and must give nothing here, or one press would count twice.
TEST(WebKeysTest, WhatAKeyTypesComesApartFromTheKeysThatGoByThemselves) {
  EXPECT_EQ(typedText("KeyA", U'a', 0), "a");
  EXPECT_EQ(typedText("KeyE", U'\u00e9', 0), "\x82") << "in code page 437";
  EXPECT_EQ(typedText("IntlBackslash", U'<', kWebShift), "<") << "a key the bindings cannot name";
  EXPECT_EQ(typedText("Space", U' ', 0), "") << "went by its key";
  EXPECT_EQ(typedText("Numpad7", U'7', kWebNumLock), "") << "the keyboard service judges it";
  EXPECT_EQ(typedText("KeyR", U'r', kWebCtrl), "");
  EXPECT_EQ(typedText("KeyE", U'\u20ac', 0), "") << "a character the PC lacks";
}

// The browser's keys a list of bound key events gives this chord and action ("0 0 key_help").
std::vector<std::string> codesFor(const std::string& events, const std::string& chordAndAction) {
  std::vector<std::string> codes;
  std::istringstream lines(events);
  for (std::string line; std::getline(lines, line);) {
    // The first space ends the browser's code: "F1 0 0 key_help" splits into "F1" and "0 0
    // key_help".
    const std::size_t space = line.find(' ');
    if (line.substr(space + 1) == chordAndAction) codes.push_back(line.substr(0, space));
  }
  return codes;
}

// Every key the bindings can name has the browser's name for it, by the same usage.
TEST(WebKeysTest, EveryKeyNameHasItsBrowserKey) {
  int named = 0;
  for (int usage = 1; usage < 256; ++usage) {
    const std::string_view name = keyNameOfUsage(usage);
    if (name.empty()) continue;
    ++named;
    SCOPED_TRACE(std::string(name));
    // The override replaces the action's default keys. Were F1 still listed for key_help, the name
    // check below would fail for every other key.
    const KeyOverride only{KeyAction::KeyHelp, {KeyChord{name}}};
    const auto codes =
        codesFor(boundKeyEvents(KeyBindings(false, std::span(&only, 1))), "0 0 key_help");
    ASSERT_FALSE(codes.empty());
    // Names are compared, not usages, since one name can stand for several browser keys: Enter
    // covers both Enter and NumpadEnter.
    for (const std::string& code : codes) EXPECT_EQ(keyNameOfUsage(usageOfCode(code)), name);
  }
  // Guards against a loop that passes because it skipped nearly every usage.
  EXPECT_GT(named, 90);
}

TEST(WebKeysTest, ThePageKeepsFromTheBrowserTheKeysBoundToActions) {
  const auto has = [](const std::string& events, const std::string& line) {
    // The newline makes the action's name match to its end.
    return events.find(line + "\n") != std::string::npos;
  };
  const std::string defaults = boundKeyEvents(KeyBindings(false));
  for (const char* line : {"F1 0 0 key_help", "F12 0 0 screenshot", "Pause 0 0 pause",
                           "Enter 1 0 full_screen", "NumpadEnter 1 0 full_screen"}) {
    EXPECT_TRUE(has(defaults, line)) << line;
  }
  EXPECT_FALSE(has(defaults, "ArrowLeft 0 0 walk_left")) << "a key that goes as struck";
  EXPECT_FALSE(has(defaults, "F5 0 0")) << "the browser's";

  // The two numbers in a line follow the chord's two flags, so the Q chord appears as "KeyQ 0 1".
  // D has no flags and is listed with them set as well, while Q is listed only with its own.
  const KeyOverride bound{KeyAction::WalkRight, {KeyChord{"D"}, KeyChord{"Q", false, true}}};
  const std::string mine = boundKeyEvents(KeyBindings(false, std::span(&bound, 1)));
  EXPECT_TRUE(has(mine, "KeyD 0 0 walk_right"));
  EXPECT_TRUE(has(mine, "KeyD 1 1 walk_right")) << "a key bound alone, whatever is held";
  EXPECT_TRUE(has(mine, "KeyQ 0 1 walk_right"));
  EXPECT_FALSE(has(mine, "KeyQ 0 0 walk_right"));
}

}  // namespace
}  // namespace hoplark
