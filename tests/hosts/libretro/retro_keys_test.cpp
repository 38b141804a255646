// The front end's keyboard events as the core's keys: the keys that go by their key, the others by
// what they type, each named as the bindings name it, the lock states followed.

#include "hosts/libretro/retro_keys.h"

#include <gtest/gtest.h>
#include <libretro.h>

#include "hosts/libretro/retro_options.h"

namespace hoplark {
namespace {

// Libretro key events go through hostKeyOfRetroKey, which works from the keycode and modifiers,
// and typedTextOf, which gives the text a press types. The two share out one press: where the
// first yields a PC key, the second is expected to yield no text, so the press does not count
// twice. The last test feeds readCoreSettings from a map that answers for the front end's options.
TEST(RetroKeys, EveryKeyTheGameReadsIsReachable) {
  using Kind = PcKey::Kind;
  const struct {
    unsigned keycode;
    // A Unicode code point, while the expected text is in the PC's code page 437: 0xE9 must come
    // out as the single byte 0x82, and 0x4E2D, which has no place there, as nothing.
    std::uint32_t character;
    std::optional<Kind> named;  // the PC key it gives by its key
    const char* types;          // what it types otherwise
    std::string_view name;      // its name in the bindings
  } cases[] = {
      {RETROK_ESCAPE, 27, Kind::Esc, "", "Esc"},
      {RETROK_RETURN, '\r', Kind::Enter, "", "Enter"},
      {RETROK_KP_ENTER, '\r', Kind::Enter, "", "Enter"},
      {RETROK_BACKSPACE, 8, Kind::Backspace, "", "Backspace"},
      {RETROK_SPACE, ' ', Kind::Space, "", "Space"},
      {RETROK_LEFT, 0, Kind::Left, "", "Left"},
      {RETROK_PAGEUP, 0, Kind::PgUp, "", "PgUp"},
      {RETROK_KP7, '7', Kind::Keypad, "", "keypad 7"},
      {RETROK_F1, 0, Kind::F, "", "F1"},
      {RETROK_F12, 0, Kind::F, "", "F12"},
      {RETROK_x, 'x', std::nullopt, "x", "X"},
      {RETROK_x, 'X', std::nullopt, "X", "X"},
      {RETROK_5, '5', std::nullopt, "5", "5"},
      {RETROK_0, ')', std::nullopt, ")", "0"},
      {RETROK_SLASH, '/', std::nullopt, "/", "/"},
      {RETROK_UNKNOWN, 0xE9, std::nullopt, "\x82", ""},  // é, character alone
      {RETROK_UNKNOWN, 0x4E2D, std::nullopt, "", ""},    // no character of the PC's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.keycode));
    // The character is not passed here, so the name comes from the keycode: RETROK_0 with ')' is
    // still named 0, and x and X share the name X.
    const HostKey key = hostKeyOfRetroKey(c.keycode, 0, false);
    // Ends the test on a mismatch, so that key.key is not dereferenced below while empty.
    ASSERT_EQ(key.key.has_value(), c.named.has_value());
    if (c.named) {
      EXPECT_EQ(key.key->kind, *c.named);
    }
    EXPECT_EQ(typedTextOf(c.keycode, c.character, 0), c.types);
    EXPECT_EQ(key.chord.key, c.name);
  }
  // The loop compares the kind alone, which F1 and F12 share, so the number is checked here.
  EXPECT_EQ(namedRetroKey(RETROK_KP7)->n, 7);
  EXPECT_EQ(namedRetroKey(RETROK_F12)->n, 12);
}

TEST(RetroKeys, ShortcutsTypeNothingAndLockStatesAreFollowed) {
  EXPECT_EQ(typedTextOf(RETROK_q, 'q', RETROKMOD_CTRL), "");
  EXPECT_EQ(typedTextOf(RETROK_q, 'q', RETROKMOD_ALT), "");
  const HostKey key =
      hostKeyOfRetroKey(RETROK_q, RETROKMOD_CTRL | RETROKMOD_NUMLOCK | RETROKMOD_SCROLLOCK, true);
  EXPECT_TRUE(key.chord.ctrl);
  EXPECT_FALSE(key.chord.alt);
  EXPECT_TRUE(key.repeat);
  EXPECT_TRUE(key.state.ctrl && key.state.numLock && key.state.scrollLock);
  EXPECT_FALSE(key.state.capsLock || key.state.leftShift);
  EXPECT_TRUE(shiftStateOfModifiers(RETROKMOD_CAPSLOCK | RETROKMOD_SHIFT).capsLock);
  // The modifier bit does not say which Shift is down; it counts as the left one.
  EXPECT_TRUE(shiftStateOfModifiers(RETROKMOD_SHIFT).leftShift);
  // The modifiers are 0, so the flag must come from the keycode itself.
  for (const unsigned lock : {RETROK_NUMLOCK, RETROK_CAPSLOCK, RETROK_LSHIFT, RETROK_RALT}) {
    EXPECT_TRUE(hostKeyOfRetroKey(lock, 0, false).shiftOrLock) << lock;
  }
  EXPECT_FALSE(hostKeyOfRetroKey(RETROK_a, 0, false).shiftOrLock);
}

TEST(RetroOptions, ReadsTheValuesOfferedAndKeepsTheDefaultsForOthers) {
  const auto with = [](std::map<std::string, std::string> values) {
    return readCoreSettings([values](std::string_view key) -> std::optional<std::string> {
      const auto found = values.find(std::string(key));
      if (found == values.end()) return std::nullopt;
      return found->second;
    });
  };
  EXPECT_EQ(with({}), CoreSettings{});
  EXPECT_EQ(with({{"hoplark_keys", "classic"},
                  {"hoplark_speaker_filter", "disabled"},
                  {"hoplark_pace", "1.5"}}),
            (CoreSettings{true, false, 1.5}));
  // Values outside those offered leave the defaults standing; 1e9 reads as a number, yet it is not
  // kept either.
  EXPECT_EQ(with({{"hoplark_keys", "qwerty"},
                  {"hoplark_speaker_filter", "loud"},
                  {"hoplark_pace", "1e9"}}),
            CoreSettings{});
}

}  // namespace
}  // namespace hoplark
