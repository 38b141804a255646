// The key names a player writes in hoplark.ini.

#include "app/key_names.h"

#include <gtest/gtest.h>

#include <string>

#include "app/key_table.h"

namespace hoplark {
namespace {

TEST(KeyNames, ReadsNamesInAnyCaseWithTheirModifiers) {
  const struct {
    const char* text;
    std::optional<KeyChord> chord;
    const char* written;
  } cases[] = {
      {"a", KeyChord{"A"}, "A"},
      {"keypad 4", KeyChord{"keypad 4"}, "keypad 4"},
      {"KP4", KeyChord{"keypad 4"}, "keypad 4"},
      {"Keypad .", KeyChord{"keypad ."}, "keypad ."},
      {"pgup", KeyChord{"PgUp"}, "PgUp"},
      {"f12", KeyChord{"F12"}, "F12"},
      {"comma", KeyChord{"Comma"}, "Comma"},
      {";", KeyChord{";"}, ";"},
      {"alt+enter", KeyChord{"Enter", true, false}, "Alt+Enter"},
      {"Ctrl+Alt+Q", KeyChord{"Q", true, true}, "Ctrl+Alt+Q"},
      {"alt+ctrl+q", KeyChord{"Q", true, true}, "Ctrl+Alt+Q"},
      {"Bogus", std::nullopt, ""},
      {"", std::nullopt, ""},
      {"Alt+", std::nullopt, ""},
      {"Alt+Alt+A", std::nullopt, ""},
      {"KP", std::nullopt, ""},
      {"Shift", std::nullopt, ""},  // the shift and lock keys are no keys to bind
      {",", std::nullopt, ""},      // the list's own separator: Comma names it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<KeyChord> chord = parseKeyChord(c.text);
    EXPECT_EQ(chord, c.chord);
    if (chord) {
      EXPECT_EQ(chordName(*chord), c.written);
    }
  }
}

TEST(KeyNames, UsagesNameTheirKeysAndSayWhetherTheyType) {
  EXPECT_EQ(keyNameOfUsage(4), "A");
  EXPECT_EQ(keyNameOfUsage(40), "Enter");
  EXPECT_EQ(keyNameOfUsage(88), "Enter");  // the keypad's Enter is Enter too
  EXPECT_EQ(keyNameOfUsage(92), "keypad 4");
  EXPECT_EQ(keyNameOfUsage(72), "Pause");
  EXPECT_EQ(keyNameOfUsage(225), "");  // left Shift
  EXPECT_EQ(keyNameOfUsage(-1), "");
  for (const char* typing : {"A", "5", "Space", "Enter", "Backspace", "keypad 4", "Comma"}) {
    EXPECT_TRUE(typesInLineInput(typing)) << typing;
  }
  for (const char* silent : {"Esc", "F1", "Left", "PgUp", "Pause", "Tab", ""}) {
    EXPECT_FALSE(typesInLineInput(silent)) << silent;
  }
}

// Every key the key table lists is a name a binding reads, so the layouts' keys bind as listed.
TEST(KeyNames, TheKeyTablesKeysAreKeyNames) {
  for (const KeyRow& row : keyRows()) {
    const std::string names = keyNames(row, false);
    for (const std::string_view name : splitKeyNames(names)) {
      const std::optional<KeyChord> chord = parseKeyChord(name);
      ASSERT_TRUE(chord) << name;
      EXPECT_EQ(chordName(*chord), name);
    }
  }
}

}  // namespace
}  // namespace hoplark
