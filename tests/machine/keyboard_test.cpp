// The keyboard service: the state byte, the Esc trap and the type-ahead buffer.

#include <gtest/gtest.h>

#include <string>

#include "machine/keyboard.h"

namespace hoplark {
namespace {

constexpr std::uint8_t kEscScan = 1;

KeyPress esc(const ShiftState& state) {
  return KeyPress{"\x1b", kEscScan, state};
}

// The keyboard as the game sets it up: trap 15 is Esc with no shift or lock state, enabled.
Keyboard gameKeyboard() {
  Keyboard keyboard;
  keyboard.defineTrap(15, std::string("\x00\x01", 2));
  keyboard.enableTrap(15);
  return keyboard;
}

struct StateCase {
  const char* name;
  ShiftState state;
  std::uint8_t byte;
  bool absorbed;
};

ShiftState with(bool ShiftState::*field, bool ShiftState::*second = nullptr) {
  ShiftState state;
  state.*field = true;
  if (second) state.*second = true;
  return state;
}

const StateCase kStateCases[] = {
    {"nothing", {}, 0x00, true},
    {"scroll lock only", with(&ShiftState::scrollLock), 0x00, true},
    {"insert only", with(&ShiftState::insert), 0x00, true},
    {"scroll lock and insert", with(&ShiftState::scrollLock, &ShiftState::insert), 0x00, true},
    {"left shift", with(&ShiftState::leftShift), 0x03, false},
    {"right shift", with(&ShiftState::rightShift), 0x03, false},
    {"both shifts", with(&ShiftState::leftShift, &ShiftState::rightShift), 0x03, false},
    {"ctrl", with(&ShiftState::ctrl), 0x04, false},
    {"alt", with(&ShiftState::alt), 0x08, false},
    {"num lock", with(&ShiftState::numLock), 0x20, false},
    {"caps lock", with(&ShiftState::capsLock), 0x40, false},
    {"num lock and scroll lock", with(&ShiftState::numLock, &ShiftState::scrollLock), 0x20, false},
    {"caps lock and insert", with(&ShiftState::capsLock, &ShiftState::insert), 0x40, false},
    {"ctrl and alt", with(&ShiftState::ctrl, &ShiftState::alt), 0x0c, false},
    {"every state", {true, true, true, true, true, true, true, true}, 0x6f, false},
};

TEST(Keyboard, EscTrapAgainstNamedStates) {
  for (const StateCase& c : kStateCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.state.trapByte(), c.byte);
    Keyboard keyboard = gameKeyboard();
    EXPECT_EQ(keyboard.press(esc(c.state)), !c.absorbed);
    EXPECT_EQ(keyboard.poll(), c.absorbed ? "" : "\x1b");
    EXPECT_TRUE(keyboard.empty());
  }
}

// All 256 combinations of the eight states: Esc gets through exactly when Shift, Ctrl, Alt,
// NumLock or CapsLock is active; ScrollLock and Insert never matter.
TEST(Keyboard, EscTrapAgainstEveryStateCombination) {
  bool ShiftState::*const fields[] = {&ShiftState::leftShift,  &ShiftState::rightShift,
                                      &ShiftState::ctrl,       &ShiftState::alt,
                                      &ShiftState::numLock,    &ShiftState::capsLock,
                                      &ShiftState::scrollLock, &ShiftState::insert};
  for (int bits = 0; bits < 256; ++bits) {
    ShiftState state;
    for (int i = 0; i < 8; ++i) state.*fields[i] = (bits >> i & 1) != 0;
    const bool active = state.leftShift || state.rightShift || state.ctrl || state.alt ||
                        state.numLock || state.capsLock;
    Keyboard keyboard = gameKeyboard();
    EXPECT_EQ(keyboard.press(esc(state)), active) << "state bits " << bits;
  }
}

TEST(Keyboard, TrapMatchesScanCodeAndStateNotText) {
  Keyboard keyboard = gameKeyboard();
  // A key with Esc's text but no scan code (as typed straight into the buffer) is not the Esc key.
  EXPECT_TRUE(keyboard.press(KeyPress{"\x1b", 0, {}}));
  // Another key with no state passes the Esc trap.
  EXPECT_TRUE(keyboard.press(KeyPress{"q", 0x10, {}}));
  EXPECT_EQ(keyboard.poll(), "\x1b");
  EXPECT_EQ(keyboard.poll(), "q");

  // A trap for keypad 8 with NumLock on absorbs only that combination.
  keyboard.defineTrap(16, std::string("\x20\x48", 2));
  keyboard.enableTrap(16);
  ShiftState numLock;
  numLock.numLock = true;
  EXPECT_FALSE(keyboard.press(KeyPress{"8", 0x48, numLock}));
  EXPECT_TRUE(keyboard.press(KeyPress{std::string("\0H", 2), 0x48, {}}));
  EXPECT_TRUE(keyboard.press(KeyPress{"8", 0x09, numLock}));  // the 8 of the digit row
}

TEST(Keyboard, DefinedTrapWorksOnlyWhileEnabled) {
  Keyboard keyboard;
  keyboard.defineTrap(15, std::string("\x00\x01", 2));
  EXPECT_TRUE(keyboard.press(esc({})));  // defined, not yet enabled
  keyboard.enableTrap(15);
  EXPECT_FALSE(keyboard.press(esc({})));
  keyboard.disableTrap(15);
  EXPECT_TRUE(keyboard.press(esc({})));
  EXPECT_EQ(keyboard.poll(), "\x1b");
  EXPECT_EQ(keyboard.poll(), "\x1b");
  EXPECT_EQ(keyboard.poll(), "");
}

TEST(Keyboard, BadTrapDefinitionsAreRefused) {
  Keyboard keyboard;
  EXPECT_THROW(keyboard.defineTrap(0, std::string("\x00\x01", 2)), std::invalid_argument);
  EXPECT_THROW(keyboard.defineTrap(Keyboard::kTraps + 1, std::string("\x00\x01", 2)),
               std::invalid_argument);
  EXPECT_THROW(keyboard.defineTrap(15, "\x01"), std::invalid_argument);
  EXPECT_THROW(keyboard.enableTrap(27), std::invalid_argument);
}

TEST(Keyboard, BufferHoldsFifteenKeysInOrder) {
  Keyboard keyboard;
  for (int i = 0; i < Keyboard::kBufferKeys; ++i) {
    EXPECT_TRUE(keyboard.press(KeyPress{std::string(1, static_cast<char>('a' + i)), 0, {}}));
  }
  EXPECT_FALSE(keyboard.press(KeyPress{"z", 0x2c, {}}));  // the 16th is dropped
  EXPECT_EQ(keyboard.poll(), "a");
  EXPECT_TRUE(keyboard.press(KeyPress{std::string("\0H", 2), 0x48, {}}));  // room for one again
  std::string rest;
  for (std::string key = keyboard.poll(); !key.empty(); key = keyboard.poll()) rest += key;
  EXPECT_EQ(rest, std::string("bcdefghijklmno\0H", 16));
}

TEST(Keyboard, AbsorbedKeyTakesNoRoomAndEmptyTextIsNoKey) {
  Keyboard keyboard = gameKeyboard();
  for (int i = 0; i < Keyboard::kBufferKeys - 1; ++i) keyboard.press(KeyPress{"x", 0x2d, {}});
  EXPECT_FALSE(keyboard.press(esc({})));
  EXPECT_FALSE(keyboard.press(KeyPress{"", 0x4c, {}}));
  EXPECT_TRUE(keyboard.press(KeyPress{"y", 0x15, {}}));  // the 15th place was still free
  keyboard.clear();
  EXPECT_TRUE(keyboard.empty());
  EXPECT_EQ(keyboard.poll(), "");
}

}  // namespace
}  // namespace hoplark
