// "Did you mean ...?": the nearest real name to one mistyped, and none when nothing is near.

#include "app/nearest_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_names.h"

namespace hoplark {
namespace {

// Checks the edit count that suggestions rest on, then the suggestions themselves, for a name out
// of a given list and for a key chord with modifiers before the key.
TEST(NearestName, CountsEditsInAnyCaseWithSwapsAsOne) {
  const struct {
    const char* a;
    const char* b;
    int edits;
  } cases[] = {{"Right", "right", 0},  {"Rigth", "Right", 1}, {"Rght", "Right", 1},
               {"Rightt", "Right", 1}, {"Rxght", "Right", 1}, {"", "Esc", 3},
               {"Lfet", "Left", 1},    {"abc", "xyz", 3}};
  for (const auto& c : cases) {
    // Two neighbours swapped are one edit: "Rigth" to "Right" counts 1, where replacing both
    // letters would count 2.
    EXPECT_EQ(editDistance(c.a, c.b), c.edits) << c.a << " " << c.b;
    EXPECT_EQ(editDistance(c.b, c.a), c.edits) << "either way: " << c.a << " " << c.b;
  }
}

TEST(NearestName, SuggestsOnlyWhatIsNearEnoughToBeMeant) {
  const std::vector<std::string_view> names = {"Left", "Right", "Up", "Down", "F1"};
  const struct {
    const char* typed;
    // Empty when nothing is to be suggested: "F" gets nothing although it is one edit from "F1",
    // while "F11", also one edit away, gets "F1".
    std::optional<std::string_view> nearest;
  } cases[] = {{"Rigth", "Right"},  {"down", std::nullopt},  // the name itself parses already
               {"Dwn", "Down"},     {"Lfet", "Left"},       {"Xyzzy", std::nullopt},
               {"F", std::nullopt},  // one letter is no name mistyped
               {"F11", "F1"}};
  for (const auto& c : cases) EXPECT_EQ(nearestName(c.typed, names), c.nearest) << c.typed;
}

TEST(NearestName, AKeyChordKeepsItsModifiers) {
  EXPECT_EQ(nearestKeyChord("Rigth"), "Right");
  // The modifier comes back in its proper case too, not as it was typed.
  EXPECT_EQ(nearestKeyChord("alt+Entr"), "Alt+Enter");
  EXPECT_EQ(nearestKeyChord("Ctrl+keypad 55"), "Ctrl+keypad 5");
  EXPECT_EQ(nearestKeyChord("Bogus"), std::nullopt);
}

}  // namespace
}  // namespace hoplark
