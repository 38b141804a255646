// The player's keys: what each key does with and without bindings, in and out of line input,
// and the PC keys the game's actions stand for.

#include "app/key_bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hoplark {
namespace {

using Kind = KeyUse::Kind;
using enum KeyAction;

// A name that does not parse fails the test but does not stop it, so a default chord stands in
// rather than an empty optional being read.
KeyChord chord(std::string_view text) {
  const std::optional<KeyChord> c = parseKeyChord(text);
  EXPECT_TRUE(c) << text;
  return c.value_or(KeyChord{});
}

// The names given are the action's whole list of keys, not additions to it; an empty list leaves
// the action with no key at all.
KeyOverride bind(KeyAction action, std::vector<std::string_view> names) {
  KeyOverride o{action, {}};
  for (const std::string_view name : names) o.keys.push_back(chord(name));
  return o;
}

struct UseCase {
  const char* key;
  bool readingLine;
  KeyUse expected;
};

// Every expectation fails at the same source line, so the trace names the key and whether a line
// was being read.
void expectUses(const KeyBindings& bindings, const std::vector<UseCase>& cases) {
  for (const UseCase& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.readingLine ? " in line input" : ""));
    EXPECT_EQ(bindings.use(chord(c.key), c.readingLine), c.expected);
  }
}

// The default KeyUse expects the key to go on as it was struck, with no action in its place.
const KeyUse kAsTyped{};
KeyUse action(KeyAction a) {
  return {Kind::Action, a};
}
// For a key whose action was bound elsewhere: it does nothing, yet still tells which action it
// had, so Esc that lost Quit differs from F1 that lost KeyHelp.
KeyUse nothing(KeyAction was) {
  return {Kind::Nothing, was};
}

// The game's own keys, such as Left and Esc, pass through even though they stand for actions; only
// the window's keys become actions here, and F1, F12 and Alt+Enter do so during line input too.
TEST(KeyBindings, WithoutBindingsTheGamesKeysGoAsStruckAndTheWindowKeepsItsOwn) {
  expectUses(KeyBindings(false), {
                                     {"Left", false, kAsTyped},
                                     {"keypad 4", false, kAsTyped},
                                     {"Ctrl+Left", false, kAsTyped},
                                     {"A", false, kAsTyped},
                                     {"Enter", false, kAsTyped},
                                     {"Esc", false, kAsTyped},
                                     {"F11", false, action(FullScreen)},
                                     {"Alt+Enter", false, action(FullScreen)},
                                     {"Alt+Enter", true, action(FullScreen)},
                                     {"F12", true, action(SaveScreenshot)},
                                     {"Pause", false, action(Pause)},
                                     {"F1", false, action(KeyHelp)},
                                     {"F1", true, action(KeyHelp)},
                                 });
}

TEST(KeyBindings, BoundKeysGiveTheirActionsKeysOutsideLineInputOnly) {
  // These cover the ways a binding can fall: a new key (A), a key taken from another action
  // (Left), a default named again beside a new one (Up with W), a chord (Ctrl+H) and an action
  // stripped of its keys (FullScreen).
  const std::vector<KeyOverride> overrides = {
      bind(WalkLeft, {"A"}),     bind(JumpLeft, {"Left", "keypad 7"}),
      bind(Quit, {"Q"}),         bind(JumpUp, {"Space"}),
      bind(Pause, {"P"}),        bind(ClimbUp, {"W", "Up"}),
      bind(KeyHelp, {"Ctrl+H"}), bind(FullScreen, {}),
  };
  // Binding WalkLeft to A drops both its defaults. Left then goes to JumpLeft, which claims it,
  // while keypad 4 is claimed by nobody and does nothing. Keypad 7 and Up stay with the actions
  // they had, so they still go as struck. During line input the bound letters type again, and so
  // do the keys that lost their action, but Ctrl+H still acts.
  expectUses(KeyBindings(false, overrides),
             {
                 {"A", false, action(WalkLeft)},
                 {"Ctrl+A", false, action(WalkLeft)},  // what is held with it does not matter
                 {"A", true, kAsTyped},
                 {"Left", false, action(JumpLeft)},  // taken from walking left
                 {"Left", true, kAsTyped},
                 {"keypad 4", false, nothing(WalkLeft)},
                 {"keypad 4", true, kAsTyped},
                 {"keypad 7", false, kAsTyped},  // the same key as without the binding
                 {"Up", false, kAsTyped},
                 {"Q", false, action(Quit)},
                 {"Esc", false, nothing(Quit)},
                 {"Space", false, action(JumpUp)},
                 {"Space", true, kAsTyped},
                 {"P", false, action(Pause)},
                 {"P", true, kAsTyped},  // a key that types types in line input
                 {"Pause", false, nothing(Pause)},
                 {"Pause", true, kAsTyped},
                 {"Ctrl+H", true, action(KeyHelp)},  // a chord bound is no typing
                 {"Ctrl+Alt+P", true, kAsTyped},     // AltGr with a key types its character
                 {"Ctrl+Alt+P", false, action(Pause)},
                 {"H", false, kAsTyped},
                 {"F1", false, nothing(KeyHelp)},
                 {"F11", false, nothing(FullScreen)},
                 {"Alt+Enter", false, nothing(FullScreen)},
                 {"F12", false, action(SaveScreenshot)},
             });
}

// The first argument picks the classic layout. Left has no action there to lose, so it goes as
// struck instead of doing nothing. Keypad 6 did walk right and is left out of the new list, so it
// does nothing, while Right and D are both new keys and give the action.
TEST(KeyBindings, TheClassicLayoutIsTheBaseItsBindingsChange) {
  expectUses(KeyBindings(true, std::vector{bind(WalkRight, {"Right", "D"})}),
             {
                 {"Left", false, kAsTyped},  // no key of the classic layout's
                 {"keypad 4", false, kAsTyped},
                 {"Right", false, action(WalkRight)},
                 {"keypad 6", false, nothing(WalkRight)},
                 {"D", false, action(WalkRight)},
             });
}

TEST(KeyBindings, ListsTheKeysAsBound) {
  // NextLevel is emptied by its binding, whereas JumpUp is not mentioned and has no key to begin
  // with; both are listed as "no key". FullScreen is not mentioned either and keeps its two
  // defaults, joined by a comma.
  const KeyBindings bindings(false, std::vector{bind(WalkLeft, {"A"}), bind(JumpLeft, {"Left"}),
                                                bind(NextLevel, {}), bind(Pause, {"Ctrl+P"})});
  EXPECT_EQ(bindings.namesOf(WalkLeft), "A");
  EXPECT_EQ(bindings.namesOf(JumpLeft), "Left");
  EXPECT_EQ(bindings.namesOf(NextLevel), "no key");
  EXPECT_EQ(bindings.namesOf(Pause), "Ctrl+P");
  EXPECT_EQ(bindings.namesOf(FullScreen), "F11, Alt+Enter");
  EXPECT_EQ(bindings.namesOf(JumpUp), "no key");
  EXPECT_EQ(KeyBindings(false).namesOf(WalkLeft), "keypad 4, Left");
  EXPECT_EQ(KeyBindings(true).namesOf(WalkLeft), "keypad 4");
}

// The key an action stands for gives its text whatever the locks and the layout.
TEST(KeyBindings, AnActionsKeyGivesItsTextInEveryState) {
  // ClimbUp and JumpUp share the text "8", so the text alone does not tell these two actions
  // apart. Quit gives the escape character.
  const struct {
    KeyAction action;
    const char* text;
  } cases[] = {{WalkLeft, "4"},  {WalkRight, "6"}, {ClimbUp, "8"},
               {ClimbDown, "2"}, {JumpLeft, "7"},  {JumpRight, "9"},
               {JumpUp, "8"},    {NextLevel, "N"}, {Quit, "\x1b"}};
  for (const auto& c : cases) {
    // Num Lock usually decides whether a keypad key gives a digit or moves the cursor, so the same
    // text is expected with it off and on.
    for (const bool numLock : {false, true}) {
      ShiftState state;
      state.numLock = numLock;
      const std::optional<KeyPress> press = keyPressFor(actionKey(c.action), state);
      // This one must stop the test, because the lines after it read through the optional.
      ASSERT_TRUE(press);
      EXPECT_EQ(press->text, c.text);
      // The text has to come through modernKeyText unchanged as well, "4" still being "4"
      // afterwards.
      EXPECT_EQ(modernKeyText(press->text), c.text);
    }
  }
}

}  // namespace
}  // namespace hoplark
