// Line input on a headless Machine: echo at the cursor, editing, and asking again.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/machine_port.h"
#include "support/screen_cells.h"
#include "support/test_game.h"

namespace hoplark {
namespace {

using testing::cellColours;
using testing::TestGame;

// The rows count from 0 while the cursor counts from 1, so rows[2] is screen row 3.
std::vector<std::string> dumpRows(const Screen& screen) {
  std::vector<std::string> rows;
  std::istringstream dump(screen.textDump());
  for (std::string row; std::getline(dump, row);) rows.push_back(row);
  return rows;
}

// Trailing blanks removed, so rows compare by what they show.
std::string shown(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

// Keys are put in the type-ahead buffer before the read starts, so one list may hold at most 15
// keys, Enter included; press ignores the refusal of a further one. The reference m is bound to a
// member of t, so t has to be declared first.
struct LineInput : ::testing::Test {
  TestGame t{"", ::hoplark::testing::testConfig(), 1};
  MachinePort& m = t.machine;

  void SetUp() override { m.openScreen(); }
  void press(const std::string& key) { m.keyboard().press(KeyPress{key, 0, {}}); }
  void keys(const std::vector<std::string>& list) {
    for (const std::string& key : list) press(key);
  }
  float number() {
    // No case expects -1, so a read that never finished can't pass for a result.
    float value = -1;
    EXPECT_EQ(t.runPart([&](Game&) { value = m.readNumber(); }), -1) << "the keys ran out";
    return value;
  }
  std::string text(std::string_view prompt) {
    std::string value = "?";
    EXPECT_EQ(t.runPart([&](Game&) { value = m.readText(prompt); }), -1) << "the keys ran out";
    return value;
  }
};

TEST_F(LineInput, TypedDigitsEchoAtTheCursorInTheTextColour) {
  m.setCursor(20, 28);
  m.setTextColour(2);
  keys({"1", "2", "\r"});
  EXPECT_EQ(number(), 12.0f);
  EXPECT_EQ(cellColours(m.screen(), 20, 28), std::set<int>{2});
  EXPECT_EQ(cellColours(m.screen(), 20, 29), std::set<int>{2});
  // Enter leaves no mark in the cell after the digits; it only moves the cursor to the start of
  // the next row.
  EXPECT_TRUE(cellColours(m.screen(), 20, 30).empty());
  EXPECT_EQ(m.screen().cursorRow(), 21);
  EXPECT_EQ(m.screen().cursorColumn(), 1);
}

struct NumberLine {
  const char* name;
  std::vector<std::string> keys;
  float value;
};

TEST_F(LineInput, NumberLines) {
  const NumberLine cases[] = {
      {"Enter alone", {"\r"}, 0},
      {"blanks", {" ", "4", " ", "\r"}, 4},
      {"backspace", {"1", "9", "\b", "5", "\r"}, 15},
      {"backspace on an empty line", {"\b", "\b", "7", "\r"}, 7},
      {"everything taken back", {"3", "\b", "\r"}, 0},
      {"exponent", {"1", "e", "3", "\r"}, 1000},
      {"control and two-character keys are ignored",
       {"1", std::string("\0H", 2), "\x1b", "\t", std::string("\0;", 2), "2", "\r"},
       12},
  };
  for (const NumberLine& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys left over from a failed case would otherwise be read as the start of this one.
    m.keyboard().clear();
    m.setCursor(5, 1);
    keys(c.keys);
    EXPECT_EQ(number(), c.value);
  }
}

TEST_F(LineInput, BackspaceBlanksTheCellAndLeavesThePromptAlone) {
  m.setCursor(20, 1);
  m.setTextColour(2);
  m.printText("speed:");
  // The prompt fills columns 1 to 6, so 1 and 9 echo in columns 7 and 8. Two backspaces take them
  // back, the third finds the line empty and must stop short of the colon, and the 5 lands in
  // column 7.
  keys({"\b", "1", "9", "\b", "\b", "\b", "5", "\r"});
  EXPECT_EQ(number(), 5.0f);
  EXPECT_EQ(cellColours(m.screen(), 20, 6), std::set<int>{2});  // the ':' of the prompt
  EXPECT_EQ(cellColours(m.screen(), 20, 7), std::set<int>{2});  // the 5
  EXPECT_TRUE(cellColours(m.screen(), 20, 8).empty());          // the 9, taken back
}

TEST_F(LineInput, RefusedNumberSaysRedoFromStartAndAsksAgain) {
  m.setCursor(3, 1);
  // Each refused line uses two rows, its echo and the message: three of them fill rows 3 to 8, the
  // 7 stands on row 9 and Enter leaves the cursor on row 10.
  keys({"5", "x", "\r", "1", ",", "2", "\r", "1", "e", "3", "9", "\r", "7", "\r"});
  EXPECT_EQ(number(), 7.0f);
  const std::vector<std::string> rows = dumpRows(m.screen());
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(shown(rows[2]), "5x");
  EXPECT_EQ(shown(rows[3]), "Redo from start");
  EXPECT_EQ(shown(rows[4]), "1,2");
  EXPECT_EQ(shown(rows[5]), "Redo from start");
  EXPECT_EQ(shown(rows[6]), "1e39");
  EXPECT_EQ(shown(rows[7]), "Redo from start");
  EXPECT_EQ(shown(rows[8]), "7");
  EXPECT_EQ(m.screen().cursorRow(), 10);
}

TEST_F(LineInput, RefusedTextPrintsThePromptAgain) {
  m.setCursor(21, 1);
  m.setTextColour(14);
  // The bare comma refuses the first line; the same comma between quotes is accepted, and the
  // quotes are echoed but not returned.
  keys({"S", "m", ",", " ", "J", "\r", "\"", "S", ",", "J", "\"", "\r"});
  EXPECT_EQ(text("Name: "), "S,J");
  const std::vector<std::string> rows = dumpRows(m.screen());
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(shown(rows[20]), "Name: Sm, J");
  EXPECT_EQ(shown(rows[21]), "Redo from start");
  EXPECT_EQ(shown(rows[22]), "Name: \"S,J\"");
  EXPECT_EQ(m.screen().cursorRow(), 24);
}

struct TextLine {
  const char* name;
  std::vector<std::string> keys;
  std::string value;
};

TEST_F(LineInput, TextLines) {
  const TextLine cases[] = {
      {"Enter alone", {"\r"}, ""},
      {"blanks dropped", {" ", "A", " ", "b", " ", "\r"}, "A b"},
      {"quoted keeps blanks", {"\"", " ", "x", " ", "\"", "\r"}, " x "},
      {"code page byte", {"\x82", "\r"}, "\x82"},
  };
  for (const TextLine& c : cases) {
    SCOPED_TRACE(c.name);
    m.keyboard().clear();
    m.setCursor(5, 1);
    keys(c.keys);
    EXPECT_EQ(text("? "), c.value);
  }
}

TEST_F(LineInput, TypingPastColumnFortyWrapsAndBackspaceFollows) {
  // Columns 38 to 40 take a, b and c, so d and e go to columns 1 and 2 of row 11, and Enter moves
  // on to row 12.
  m.setCursor(10, 38);
  keys({"a", "b", "c", "d", "e", "\r"});
  EXPECT_EQ(text(""), "abcde");
  EXPECT_FALSE(cellColours(m.screen(), 10, 40).empty());
  EXPECT_FALSE(cellColours(m.screen(), 11, 2).empty());
  EXPECT_EQ(m.screen().cursorRow(), 12);

  // Here d stands alone on row 16. The first backspace blanks it and the second has to step back
  // over the wrap to blank c in column 40 of row 15. Enter then goes from row 15 to row 16, not
  // 17.
  m.setCursor(15, 38);
  keys({"a", "b", "c", "d", "\b", "\b", "\r"});
  EXPECT_EQ(text(""), "ab");
  EXPECT_FALSE(cellColours(m.screen(), 15, 39).empty());
  EXPECT_TRUE(cellColours(m.screen(), 15, 40).empty());
  EXPECT_TRUE(cellColours(m.screen(), 16, 1).empty());
  EXPECT_EQ(m.screen().cursorRow(), 16);
  EXPECT_EQ(m.screen().cursorColumn(), 1);
}

TEST(LineInputLimits, LineHoldsAtMost255Characters) {
  // More keys than the type-ahead buffer holds: the script types them as the line takes them.
  std::string script;
  // Each script line types 15 characters, so 17 of them reach the limit of 255 exactly and the
  // 18th is dropped whole. Backspace then removes the 255th character and Z takes its place; had
  // the extra keys been stored, it would have removed one of those instead.
  for (int i = 0; i < 18; ++i) script += "idle \"0123456789abcde\"\n";  // 270 keys
  script += "idle Backspace\nidle Z\nidle Enter\n";
  TestGame t(script);
  t.machine.openScreen();
  std::string line;
  EXPECT_EQ(t.runPart([&](Game&) { line = t.machine.readText(""); }), -1);
  std::string expected;
  for (int i = 0; i < 17; ++i) expected += "0123456789abcde";  // the first 255
  expected.back() = 'Z';
  EXPECT_EQ(line, expected);
  EXPECT_EQ(t.machine.screen().cursorRow(), 8);  // 255 characters fill 6 rows and 15 cells
}

// A host learns which line the game reads while it reads it (the page offers a number pad for a
// number, the system keyboard for a text), and that it reads none once Enter ended it.
TEST(LineInputKind, TheMachineSaysWhichLineItReads) {
  // Records the kind of line only when it changes, so the number of syncs during a read doesn't
  // matter. It presses Enter as soon as a line is being read, which ends each read with an empty
  // line.
  struct Watcher : Host {
    std::vector<::hoplark::LineInput> seen;
    void sync(MachinePort& m, SyncPoint) override {
      if (seen.empty() || seen.back() != m.lineInput()) seen.push_back(m.lineInput());
      if (m.readingLine()) m.keyboard().press(KeyPress{"\r", 0, {}});
    }
  } host;
  MachinePort machine(host, {});
  machine.openScreen();
  // The direct calls to sync before, between and after the reads make sure that the None states
  // are seen, without relying on the machine to reach the host there.
  host.sync(machine, SyncPoint::Busy);
  machine.readNumber();
  host.sync(machine, SyncPoint::Busy);
  machine.readText("Name: ");
  host.sync(machine, SyncPoint::Busy);
  using enum ::hoplark::LineInput;
  EXPECT_EQ(host.seen, (std::vector<::hoplark::LineInput>{None, Number, None, Text, None}));
}

}  // namespace
}  // namespace hoplark
