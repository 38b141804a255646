// The options screen's model: choosing rows, changing values, binding keys by striking them, and
// lines that fit the picture.

#include "app/options_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text_lines.h"

namespace hoplark {
namespace {

using enum OptionChange;

using testing::linesOf;

// The line the cursor stands on.
std::string chosen(const OptionsScreen& screen) {
  // The text is made and split afresh at each call, so the answer follows the key struck last.
  for (const std::string& line : linesOf(screen.text())) {
    if (line.starts_with("> ")) return line;
  }
  // With no cursor line the comparison in the caller fails and shows an empty string.
  return "";
}

// Returns what the last stroke changed. With `times` 0 nothing is struck and the answer is None.
// The key must be a name that parseKeyChord knows, since its result is dereferenced at once.
OptionChange press(OptionsScreen& screen, const char* key, int times = 1) {
  OptionChange last = None;
  for (int i = 0; i < times; ++i) last = screen.key(*parseKeyChord(key));
  return last;
}

// One screen goes through all the rows, so their order matters: each starts with the cursor and
// values the row before left. The volume goes from 100 to 90, back to 100, and stays there.
TEST(OptionsScreen, EachSettingRowChangesItsValue) {
  OptionsScreen screen(Settings{});
  const struct {
    // Steps down from the row where the case before ended, not from the top: the 1 of the Mute
    // case leads from volume to mute, the next 1 from mute to the speaker filter.
    int down;  // rows below the first
    const char* key;
    OptionChange change;
    const char* line;
  } cases[] = {
      {0, "Left", Volume, "> volume        90"},
      {0, "Right", Volume, "> volume        100"},
      {0, "Right", Volume, "> volume        100"},  // no further than full
      {1, "Enter", Mute, "> mute          yes"},
      {1, "Space", SpeakerFilter, "> speaker filter off"},
      {1, "Right", IntegerScale, "> integer scale on"},
      {1, "keypad 6", FullScreen, "> full screen   on"},
      {1, "Right", Renderer, "> renderer      gpu (next start)"},
      {0, "Left", Renderer, "> renderer      auto (next start)"},
      {1, "Enter", KeyLayout, "> key layout    classic (next game)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    press(screen, "Down", c.down);
    EXPECT_EQ(press(screen, c.key), c.change);
    EXPECT_EQ(chosen(screen), c.line);
  }
  // The settings must agree with the lines shown. The renderer went from auto to gpu and back, so
  // it ends where it began.
  const Settings& s = screen.settings();
  EXPECT_TRUE(s.mute);
  EXPECT_EQ(s.volume, 100);
  EXPECT_FALSE(s.speakerFilter);
  EXPECT_TRUE(s.integerScale && s.fullscreen && s.classicKeys);
  EXPECT_EQ(s.renderer, Renderer::Auto);
}

// Closed is just an answer to the caller: the same screen goes on taking keys after it, as F2 and
// Q show.
TEST(OptionsScreen, UpAndDownGoRoundAndEscOrF2Closes) {
  OptionsScreen screen(Settings{});
  press(screen, "Up");
  EXPECT_EQ(chosen(screen), "> restore the default keys");
  press(screen, "keypad 2");
  EXPECT_EQ(chosen(screen), "> volume        100");
  EXPECT_EQ(press(screen, "Esc"), Closed);
  EXPECT_EQ(press(screen, "F2"), Closed);
  EXPECT_EQ(press(screen, "Q"), None);
}

// The row of an action: seven settings above the actions, in the key table's order.
void toAction(OptionsScreen& screen, KeyAction action) {
  // The action's enum value is its offset below the settings, so the value 0 takes 7 steps. The
  // cursor must stand on the first row, as on a new screen.
  press(screen, "Down", 7 + static_cast<int>(action));
}

TEST(OptionsScreen, AKeyStruckIsBoundAndTakenFromTheActionThatHadIt) {
  OptionsScreen screen(Settings{});
  toAction(screen, KeyAction::JumpUp);
  EXPECT_EQ(chosen(screen), "> jump up       no key");
  // Enter merely starts the asking; no binding has changed yet, hence None.
  EXPECT_EQ(press(screen, "Enter"), None);
  EXPECT_EQ(chosen(screen), "> jump up       press a key");
  // While the row asks, Up is taken as the key to bind and does not move the cursor.
  EXPECT_EQ(press(screen, "Up"), Keys) << "the key struck is bound, even an arrow";
  EXPECT_EQ(chosen(screen), "> jump up       Up");
  EXPECT_EQ(linesOf(screen.text()).back(), "Up taken from climb up");
  const KeyBindings bound = screen.bindings();
  EXPECT_EQ(bound.actionOf({"Up"}), KeyAction::JumpUp);
  // Climb up loses the struck key alone and keeps its other one.
  EXPECT_EQ(bound.namesOf(KeyAction::ClimbUp), "keypad 8");

  // Backspace leaves the action no key; Esc asks no more.
  press(screen, "Enter");
  EXPECT_EQ(press(screen, "Backspace"), Keys);
  EXPECT_EQ(chosen(screen), "> jump up       no key");
  press(screen, "Enter");
  // The first Esc ends the asking and the second closes the screen, so the asking state has to be
  // looked at before the general keys.
  EXPECT_EQ(press(screen, "Esc"), None);
  EXPECT_EQ(press(screen, "Esc"), Closed) << "asking no more, Esc closes";
}

TEST(OptionsScreen, TheScreensOwnLastKeyIsNotTaken) {
  OptionsScreen screen(Settings{});
  toAction(screen, KeyAction::Pause);
  press(screen, "Enter");
  // F2 is refused because it opens these options; the answer is None and the binding stays with
  // its action.
  EXPECT_EQ(press(screen, "F2"), None);
  EXPECT_EQ(linesOf(screen.text()).back(), "F2 shows these options: kept");
  EXPECT_EQ(screen.bindings().actionOf({"F2"}), KeyAction::Options);
}

TEST(OptionsScreen, TheLastRowRestoresTheDefaultKeys) {
  Settings settings;
  settings.keyBindings = {{KeyAction::WalkLeft, {{"A"}}}};
  OptionsScreen screen(settings);
  press(screen, "Up");
  EXPECT_EQ(press(screen, "Enter"), Keys);
  // No entries at all stand for the defaults: the settings hold an empty list while bindings()
  // still names both keys of walk left.
  EXPECT_TRUE(screen.settings().keyBindings.empty());
  EXPECT_EQ(screen.bindings().namesOf(KeyAction::WalkLeft), "keypad 4, Left");
}

TEST(OptionsScreen, AGamepadChoosesChangesAndCloses) {
  OptionsScreen screen(Settings{});
  // Sends the press of a game action, as a gamepad does; climbing moves the cursor, and walking or
  // jumping changes a value or closes.
  const auto pad = [&](KeyAction action) {
    return screen.pad(PadCommand{PadCommand::Kind::Press, action});
  };
  EXPECT_EQ(pad(KeyAction::ClimbDown), None);
  EXPECT_EQ(pad(KeyAction::JumpRight), Mute);
  EXPECT_EQ(pad(KeyAction::ClimbUp), None);
  EXPECT_EQ(pad(KeyAction::WalkLeft), Volume);
  EXPECT_EQ(screen.settings().volume, 90);
  EXPECT_EQ(pad(KeyAction::JumpLeft), Closed);
  EXPECT_EQ(screen.pad(PadCommand{PadCommand::Kind::Pause}), Closed);
}

TEST(OptionsScreen, ItsLinesFitThePicture) {
  Settings settings;
  // Joined by commas these three names take 32 characters, and after the 16 of the label column
  // the row would have 48, so it has to be shortened to stay within 37.
  settings.keyBindings = {{KeyAction::Pause, {{"P"}, {"Ctrl+Alt+Pause"}, {"Ctrl+Alt+PgDn"}}}};
  OptionsScreen screen(settings);
  const std::vector<std::string> lines = linesOf(screen.text());
  EXPECT_LE(lines.size(), 23u);  // 25 rows of the 8x8 font, less the box's frame and margins
  for (const std::string& line : lines) EXPECT_LE(line.size(), 37u) << line;
  EXPECT_EQ(lines.back(), "Arrows choose, Enter sets, Esc closes");
}

}  // namespace
}  // namespace hoplark
