// The key layouts: what the game reads for each key in the modern and the classic layout, while
// line input and the Esc trap see the keys as the old PC's keyboard service gave them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/machine_port.h"
#include "machine/pc_key.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::testConfig;
using testing::TestGame;
using K = PcKey::Kind;

MachineConfig layout(bool classic) {
  MachineConfig config = testConfig();
  config.classicKeys = classic;
  return config;
}

ShiftState numLock(bool on) {
  ShiftState state;
  state.numLock = on;
  return state;
}

std::string ext(char scan) {
  return std::string{'\0', scan};
}

// What pollKey gives for one press; "-" when the press gives no key text at all.
std::string polled(bool classic, const PcKey& key, const ShiftState& state) {
  TestGame t("", layout(classic));
  const std::optional<KeyPress> press = keyPressFor(key, state);
  if (!press) return "-";
  t.machine.keyboard().press(*press);
  return t.machine.pollKey(true);
}

struct LayoutCase {
  const char* name;
  PcKey key;
  bool numLockOn;
  std::string modern, classic;
};

const LayoutCase kLayoutCases[] = {
    {"Left", {K::Left}, false, "4", ext('K')},
    {"Right", {K::Right}, false, "6", ext('M')},
    {"Up", {K::Up}, false, "8", ext('H')},
    {"Down", {K::Down}, false, "2", ext('P')},
    {"Home", {K::Home}, false, "7", ext('G')},
    {"PgUp", {K::PgUp}, false, "9", ext('I')},
    {"End gives no direction", {K::End}, false, ext('O'), ext('O')},
    {"PgDn gives no direction", {K::PgDn}, false, ext('Q'), ext('Q')},
    {"arrows do not follow NumLock", {K::Up}, true, "8", ext('H')},
    {"Home does not follow NumLock", {K::Home}, true, "7", ext('G')},
    {"keypad 4, NumLock off", {K::Keypad, 0, 4}, false, "4", ext('K')},
    {"keypad 6, NumLock off", {K::Keypad, 0, 6}, false, "6", ext('M')},
    {"keypad 8, NumLock off", {K::Keypad, 0, 8}, false, "8", ext('H')},
    {"keypad 2, NumLock off", {K::Keypad, 0, 2}, false, "2", ext('P')},
    {"keypad 7, NumLock off", {K::Keypad, 0, 7}, false, "7", ext('G')},
    {"keypad 9, NumLock off", {K::Keypad, 0, 9}, false, "9", ext('I')},
    {"keypad 1, NumLock off", {K::Keypad, 0, 1}, false, ext('O'), ext('O')},
    {"keypad 3, NumLock off", {K::Keypad, 0, 3}, false, ext('Q'), ext('Q')},
    {"keypad 0, NumLock off", {K::Keypad, 0, 0}, false, ext('R'), ext('R')},
    {"keypad 5, NumLock off", {K::Keypad, 0, 5}, false, "-", "-"},
    {"keypad 4, NumLock on", {K::Keypad, 0, 4}, true, "4", "4"},
    {"keypad 7, NumLock on", {K::Keypad, 0, 7}, true, "7", "7"},
    {"keypad 9, NumLock on", {K::Keypad, 0, 9}, true, "9", "9"},
    {"keypad 5, NumLock on", {K::Keypad, 0, 5}, true, "5", "5"},
    {"the digit row", {K::Char, '8'}, false, "8", "8"},
    {"a letter", {K::Char, 'N'}, false, "N", "N"},
    {"F1", {K::F, 0, 1}, false, ext(';'), ext(';')},
    {"Enter", {K::Enter}, false, "\r", "\r"},
};

TEST(KeyLayout, WhatTheGameReadsForEachKey) {
  for (const LayoutCase& c : kLayoutCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(polled(false, c.key, numLock(c.numLockOn)), c.modern);
    EXPECT_EQ(polled(true, c.key, numLock(c.numLockOn)), c.classic);
  }
}

// Only whole key texts of a navigation key change: a text that merely begins with character 0,
// or holds one of its scan codes, is left alone.
TEST(KeyLayout, OnlyNavigationKeyTextsChange) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {ext('H'), "8"}, {std::string("\0", 1), std::string("\0", 1)},
      {"H", "H"},      {std::string("\0HH", 3), std::string("\0HH", 3)},
      {"", ""},        {"\x1b", "\x1b"},
  };
  for (const auto& [classic, modern] : cases) {
    EXPECT_EQ(modernKeyText(classic), modern) << classic.size() << " bytes";
  }
}

// Line input keeps the classic texts in either layout: an arrow types no digit into the line.
TEST(KeyLayout, LineInputReadsTheClassicKeys) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "modern");
    TestGame t(
        "idle Up\nidle KP6\nidle Home\nidle 3\nidle Enter\n"
        "idle Left\nidle \"Ann\"\nidle Right\nidle Enter\n",
        layout(classic));
    float number = -1;
    std::string name;
    EXPECT_EQ(t.runPart([&](Game& g) {
      g.m.openScreen();
      number = g.m.readNumber();
      name = g.m.readText("Name: ");
    }),
              -1);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(name, "Ann");
  }
}

// The Esc trap judges the press before any layout: absorbed with no lock or shift state, through
// as code 27 with NumLock on, in either layout.
TEST(KeyLayout, EscTrapIsTheSameInEitherLayout) {
  for (const bool classic : {false, true}) {
    SCOPED_TRACE(classic ? "classic" : "modern");
    TestGame t("idle Esc\nidle KP8\nnumlock on\nidle Esc\n", layout(classic), 1);
    t.machine.defineKeyTrap(15, std::string_view("\x00\x01", 2));
    t.machine.enableKeyTrap(15);
    std::vector<std::string> keys;
    t.runPart([&](Game& g) {
      for (;;) {
        if (std::string key = g.m.pollKey(true); !key.empty()) keys.push_back(key);
      }
    });
    const std::vector<std::string> expected = {classic ? ext('H') : "8", "\x1b"};
    EXPECT_EQ(keys, expected);
  }
}

}  // namespace
}  // namespace hoplark
