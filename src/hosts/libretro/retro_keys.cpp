/*
 * Splits a front end's key event into the key itself and the text it types. Both answers consult
 * the same table of named keys: a key found there becomes a PC key and gives no typed text, while
 * any other key is left to its character. Nothing is remembered between calls, so the caller has
 * to say whether a key is a repeat.
 */
#include "hosts/libretro/retro_keys.h"

#include <libretro.h>

#include <array>
#include <utility>

#include "app/key_names.h"
#include "machine/cp437.h"

namespace hoplark {

namespace {

using Kind = PcKey::Kind;

// Both Enter keys give the same PC key, yet their usages differ (40 and 88), so their chords are
// named from different usages.
constexpr auto kNamedKeys = std::to_array<std::pair<unsigned, Kind>>({
    {RETROK_ESCAPE, Kind::Esc},
    {RETROK_RETURN, Kind::Enter},
    {RETROK_KP_ENTER, Kind::Enter},
    {RETROK_BACKSPACE, Kind::Backspace},
    {RETROK_TAB, Kind::Tab},
    {RETROK_SPACE, Kind::Space},
    {RETROK_UP, Kind::Up},
    {RETROK_DOWN, Kind::Down},
    {RETROK_LEFT, Kind::Left},
    {RETROK_RIGHT, Kind::Right},
    {RETROK_HOME, Kind::Home},
    {RETROK_END, Kind::End},
    {RETROK_PAGEUP, Kind::PgUp},
    {RETROK_PAGEDOWN, Kind::PgDn},
});

// The keys outside the runs of letters, digits, function keys and keypad digits, by their USB
// usages (the HID keyboard page).
constexpr auto kUsages = std::to_array<std::pair<unsigned, int>>({
    {RETROK_RETURN, 40},    {RETROK_ESCAPE, 41},      {RETROK_BACKSPACE, 42},
    {RETROK_TAB, 43},       {RETROK_SPACE, 44},       {RETROK_MINUS, 45},
    {RETROK_EQUALS, 46},    {RETROK_LEFTBRACKET, 47}, {RETROK_RIGHTBRACKET, 48},
    {RETROK_BACKSLASH, 49}, {RETROK_SEMICOLON, 51},   {RETROK_QUOTE, 52},
    {RETROK_BACKQUOTE, 53}, {RETROK_COMMA, 54},       {RETROK_PERIOD, 55},
    {RETROK_SLASH, 56},     {RETROK_PAUSE, 72},       {RETROK_INSERT, 73},
    {RETROK_HOME, 74},      {RETROK_PAGEUP, 75},      {RETROK_DELETE, 76},
    {RETROK_END, 77},       {RETROK_PAGEDOWN, 78},    {RETROK_RIGHT, 79},
    {RETROK_LEFT, 80},      {RETROK_DOWN, 81},        {RETROK_UP, 82},
    {RETROK_KP_DIVIDE, 84}, {RETROK_KP_MULTIPLY, 85}, {RETROK_KP_MINUS, 86},
    {RETROK_KP_PLUS, 87},   {RETROK_KP_ENTER, 88},    {RETROK_KP_PERIOD, 99},
});

bool inRun(unsigned keycode, unsigned first, unsigned last) {
  return keycode >= first && keycode <= last;
}

}  // namespace

// Each run relies on its RETROK_ codes being consecutive. The zeros stand apart because USB puts 0
// after 9 while RETROK_ puts it before 1: RETROK_1 to RETROK_9 give 30 to 38 and RETROK_0 gives
// 39, and on the keypad 89 to 97 and then 98.
int usageOfRetroKey(unsigned keycode) {
  if (inRun(keycode, RETROK_a, RETROK_z)) return 4 + static_cast<int>(keycode - RETROK_a);
  if (inRun(keycode, RETROK_1, RETROK_9)) return 30 + static_cast<int>(keycode - RETROK_1);
  if (keycode == RETROK_0) return 39;
  if (inRun(keycode, RETROK_F1, RETROK_F12)) return 58 + static_cast<int>(keycode - RETROK_F1);
  if (inRun(keycode, RETROK_KP1, RETROK_KP9)) return 89 + static_cast<int>(keycode - RETROK_KP1);
  if (keycode == RETROK_KP0) return 98;
  for (const auto& [key, usage] : kUsages) {
    if (key == keycode) return usage;
  }
  return 0;
}

std::optional<PcKey> namedRetroKey(unsigned keycode) {
  for (const auto& [key, kind] : kNamedKeys) {
    if (key == keycode) return PcKey{kind};
  }
  // The keypad counts from 0 and the function keys from 1: RETROK_KP7 carries 7, RETROK_F1 carries
  // 1.
  if (inRun(keycode, RETROK_KP0, RETROK_KP9)) {
    return PcKey{Kind::Keypad, 0, static_cast<int>(keycode - RETROK_KP0)};
  }
  if (inRun(keycode, RETROK_F1, RETROK_F12)) {
    return PcKey{Kind::F, 0, 1 + static_cast<int>(keycode - RETROK_F1)};
  }
  return std::nullopt;
}

ShiftState shiftStateOfModifiers(std::uint16_t modifiers) {
  ShiftState state;
  state.leftShift = (modifiers & RETROKMOD_SHIFT) != 0;
  state.ctrl = (modifiers & RETROKMOD_CTRL) != 0;
  state.alt = (modifiers & RETROKMOD_ALT) != 0;
  state.numLock = (modifiers & RETROKMOD_NUMLOCK) != 0;
  state.capsLock = (modifiers & RETROKMOD_CAPSLOCK) != 0;
  state.scrollLock = (modifiers & RETROKMOD_SCROLLOCK) != 0;
  return state;
}

HostKey hostKeyOfRetroKey(unsigned keycode, std::uint16_t modifiers, bool repeat) {
  HostKey key;
  // The chord has no place for Shift, which travels only in the state below.
  key.chord = {keyNameOfUsage(usageOfRetroKey(keycode)), (modifiers & RETROKMOD_ALT) != 0,
               (modifiers & RETROKMOD_CTRL) != 0};
  key.key = namedRetroKey(keycode);
  // Keys that go by their character have no PC key here, so there is nothing to look up for them.
  if (key.key) key.alsoTyped = textAlsoSent(*key.key);
  key.code = static_cast<int>(keycode);
  key.repeat = repeat;
  // The run from RETROK_NUMLOCK to RETROK_MODE also takes in Ctrl, Alt and the Meta and Super
  // keys, not just Shift and the locks.
  key.shiftOrLock = inRun(keycode, RETROK_NUMLOCK, RETROK_MODE);
  key.state = shiftStateOfModifiers(modifiers);
  return key;
}

std::string typedTextOf(unsigned keycode, std::uint32_t character, std::uint16_t modifiers) {
  // Space or Enter may arrive with a character as well; without this test such a press would count
  // twice, once as a key and once as text.
  if (namedRetroKey(keycode) || (modifiers & (RETROKMOD_CTRL | RETROKMOD_ALT)) != 0) return {};
  const char byte = cp437Byte(static_cast<char32_t>(character));
  if (byte == 0) return {};
  return std::string(1, byte);
}

}  // namespace hoplark
