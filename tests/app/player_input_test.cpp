// The front end's input, as every host shares it: bindings, what a key types, the pause and the
// key help as states, the gamepad, the recording and the replay giving way to the player.

#include "app/player_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_script.h"
#include "app/script_events.h"
#include "machine/machine_port.h"

namespace hoplark {
namespace {

using testing::show;
using Standstill = PlayerInput::Standstill;

struct StillHost : Host {
  void sync(MachinePort&, SyncPoint) override {}
};

struct CountedWindow : WindowActions {
  int fullScreens = 0, screenshots = 0;
  std::vector<OptionChange> changes;
  void toggleFullScreen() override { ++fullScreens; }
  void saveScreenshot(const MachinePort&) override { ++screenshots; }
  void optionChanged(MachinePort&, OptionChange change, const OptionsScreen&) override {
    changes.push_back(change);
  }
};

HostKey named(std::string_view name, int code = 1) {
  HostKey key;
  key.chord = {name};
  key.code = code;
  return key;
}

HostKey pcKey(std::string_view name, PcKey pc, int code = 2) {
  HostKey key = named(name, code);
  key.key = pc;
  key.alsoTyped = textAlsoSent(pc);
  return key;
}

struct InputTest : ::testing::Test {
  explicit InputTest(std::vector<KeyOverride> overrides = {}, bool classic = false) {
    PlayerInputOptions options;
    options.bindings = KeyBindings(classic, overrides);
    options.askBeforeLeaving = !classic;
    options.settings = Settings{};
    options.recorder = &recording;
    options.say = [this](std::string_view m) { said.emplace_back(m); };
    input.emplace(std::move(options), window);
  }
  std::vector<std::string> typed() {
    std::vector<std::string> keys;
    // As the game reads them, in the modern layout.
    for (std::string k = machine.pollKey(); !k.empty(); k = machine.pollKey()) {
      keys.push_back(k);
    }
    return keys;
  }
  std::vector<std::string> recorded() const {
    std::vector<std::string> shown;
    for (const ScriptEvent& e : allEvents(parseKeyScript(recording.text(), "recording"))) {
      shown.push_back(show(e));
    }
    return shown;
  }

  StillHost host;
  MachinePort machine{host, {}};
  CountedWindow window;
  KeyScriptWriter recording{1, 0};
  std::vector<std::string> said;
  std::optional<PlayerInput> input;
};

TEST_F(InputTest, KeysGoAsStruckOrAsTheirActionsAndTheirTextOnce) {
  const PcKey space{PcKey::Kind::Space};
  EXPECT_TRUE(input->keyDown(machine, pcKey("Space", space)));
  EXPECT_FALSE(input->text(machine, " "));  // the same press's text
  EXPECT_TRUE(input->text(machine, "ab"));
  // Left walks left in the modern layout.
  EXPECT_TRUE(input->keyDown(machine, pcKey("Left", PcKey{PcKey::Kind::Left})));
  EXPECT_EQ(typed(), (std::vector<std::string>{" ", "a", "b", "4"}));
}

TEST_F(InputTest, ThePauseStandsStillUntilAKeyThatGoesNoFurther) {
  input->keyDown(machine, named("Pause"));
  EXPECT_EQ(input->standstill(), Standstill::Paused);
  EXPECT_EQ(input->overlay(), kPausedText);
  EXPECT_NE(input->overlay().find("Any key goes on"), std::string::npos);
  HostKey shift = named("Left Shift", 3);
  shift.shiftOrLock = true;
  input->keyDown(machine, shift);
  input->keyDown(machine, named("F11"));  // full screen works meanwhile
  EXPECT_EQ(window.fullScreens, 1);
  EXPECT_TRUE(input->standingStill());
  const HostKey resume = pcKey("X", PcKey{PcKey::Kind::Char, 'x'}, 9);
  EXPECT_FALSE(input->keyDown(machine, resume));
  EXPECT_FALSE(input->standingStill());
  EXPECT_FALSE(input->text(machine, "x"));  // its text
  HostKey repeat = resume;
  repeat.repeat = true;
  EXPECT_FALSE(input->keyDown(machine, repeat));  // and its repeats while held
  EXPECT_TRUE(typed().empty());
  EXPECT_EQ(input->overlay(), "");
}

TEST_F(InputTest, TheFocusEndsAPauseButNotTheKeyHelp) {
  input->focusLost();
  EXPECT_EQ(input->standstill(), Standstill::Paused);
  input->focusGained();
  EXPECT_FALSE(input->standingStill());
  input->keyDown(machine, named("F1"));
  EXPECT_EQ(input->standstill(), Standstill::KeyHelp);
  EXPECT_NE(input->overlay().find("walk left"), std::string::npos);
  input->focusGained();
  EXPECT_EQ(input->standstill(), Standstill::KeyHelp);
  input->keyDown(machine, named("F1"));  // the key help's own key goes on too
  EXPECT_FALSE(input->standingStill());
}

TEST_F(InputTest, AGamepadLeavingWhileStillLeavesOnceItGoesOnWithNumLockRecorded) {
  input->pad(machine, {PadCommand::Kind::Pause});
  ASSERT_TRUE(input->standingStill());
  input->padGoesOn(PadCommand{PadCommand::Kind::Leave});
  EXPECT_TRUE(typed().empty());
  input->goneOn(machine);
  EXPECT_EQ(typed(), (std::vector<std::string>{"\x1b"}));
  EXPECT_EQ(recorded(),
            (std::vector<std::string>{"@0.0005 lock 0 on", "@0.0005 key 1", "@0.0005 lock 0 off"}));
}

TEST_F(InputTest, TheRecordingHoldsTheStatesAndTheKeysThatReachedTheGame) {
  HostKey caps = named("CapsLock");
  caps.state.capsLock = true;
  caps.shiftOrLock = true;
  input->keyDown(machine, caps);
  input->text(machine, "q");
  HostKey screenshot = named("F12");
  screenshot.state.capsLock = true;
  input->keyDown(machine, screenshot);  // the window's: never recorded
  EXPECT_EQ(window.screenshots, 1);
  EXPECT_EQ(recorded(), (std::vector<std::string>{"@0 lock 1 on", "@0 char q"}));
}

// The modern layout's Esc asks "Leave the game?"; the answer leaves with Esc through the trap
// (NumLock on for that press alone, recorded so) or plays on, the key going no further.
TEST_F(InputTest, EscAsksBeforeLeavingAndTheAnswerLeavesOrPlaysOn) {
  const PcKey esc{PcKey::Kind::Esc};
  const struct {
    const char* name;
    HostKey answer;
    std::vector<std::string> typed;
  } cases[] = {
      {"Esc leaves", pcKey("Esc", esc, 5), {"\x1b"}},
      {"Y leaves", pcKey("Y", PcKey{PcKey::Kind::Char, 'y'}, 6), {"\x1b"}},
      {"another key plays on", pcKey("Left", PcKey{PcKey::Kind::Left}, 7), {}},
      {"Space plays on", pcKey("Space", PcKey{PcKey::Kind::Space}, 8), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(input->keyDown(machine, pcKey("Esc", esc, 5)));
    EXPECT_EQ(input->standstill(), Standstill::LeavePrompt);
    EXPECT_EQ(input->overlay(), kLeavePromptText);
    HostKey repeat = pcKey("Esc", esc, 5);
    repeat.repeat = true;
    EXPECT_FALSE(input->keyDown(machine, repeat));  // a held Esc answers nothing
    EXPECT_TRUE(input->standingStill());
    EXPECT_FALSE(input->keyDown(machine, c.answer));
    EXPECT_FALSE(input->standingStill());
    EXPECT_FALSE(input->text(machine, "y"));  // the answer's text goes no further
    input->goneOn(machine);
    EXPECT_EQ(typed(), c.typed);
    input->keyUp(machine, c.answer.code, {});
  }
  EXPECT_EQ(recorded(),
            (std::vector<std::string>{"@0 lock 0 on", "@0 key 1", "@0 lock 0 off",
                                      "@0.001 lock 0 on", "@0.001 key 1", "@0.001 lock 0 off"}));
}

// F2 shows the options screen: the keys work it, the window hears of each change, a key bound
// there counts at once, and Esc closes it, going no further.
TEST_F(InputTest, F2ShowsTheOptionsWhichTheKeysWorkUntilEscClosesThem) {
  input->keyDown(machine, named("F2"));
  ASSERT_EQ(input->standstill(), Standstill::Options);
  EXPECT_NE(input->overlay().find("> volume"), std::string::npos);
  input->keyDown(machine, named("Left", 3));  // the volume down
  input->keyUp(machine, 3, {});
  for (int i = 0; i < 7 + static_cast<int>(KeyAction::JumpUp); ++i) {
    input->keyDown(machine, named("Down", 4));
    input->keyUp(machine, 4, {});
  }
  input->keyDown(machine, named("Enter", 5));
  input->keyUp(machine, 5, {});
  input->keyDown(machine, named("J", 6));  // bound to jumping straight up
  input->keyUp(machine, 6, {});
  EXPECT_EQ(window.changes, (std::vector<OptionChange>{OptionChange::Volume, OptionChange::Keys}));
  EXPECT_EQ(input->chosenSettings()->volume, 90);
  EXPECT_FALSE(input->keyDown(machine, named("Esc", 7)));
  EXPECT_FALSE(input->standingStill());
  EXPECT_FALSE(input->text(machine, "\x1b"));
  EXPECT_TRUE(typed().empty()) << "nothing reached the game meanwhile";
  EXPECT_TRUE(input->keyDown(machine, named("J", 8)));
  EXPECT_EQ(typed(), (std::vector<std::string>{"8"})) << "J jumps up now";
}

struct ClassicInputTest : InputTest {
  ClassicInputTest() : InputTest({}, true) {}
};

// The classic layout keeps the old PC's rule: Esc goes as struck, and the Esc trap decides.
TEST_F(ClassicInputTest, EscGoesAsStruckWithoutAsking) {
  // The game's Esc trap: Esc with no shift or lock state on.
  machine.keyboard().defineTrap(15, std::string("\0\x01", 2));
  machine.keyboard().enableTrap(15);
  input->keyDown(machine, pcKey("Esc", PcKey{PcKey::Kind::Esc}, 5));
  EXPECT_FALSE(input->standingStill());
  EXPECT_TRUE(typed().empty()) << "Esc with NumLock off is absorbed";
  HostKey withNumLock = pcKey("Esc", PcKey{PcKey::Kind::Esc}, 5);
  withNumLock.state.numLock = true;
  EXPECT_TRUE(input->keyDown(machine, withNumLock));
  EXPECT_EQ(typed(), (std::vector<std::string>{"\x1b"}));
}

struct BoundInputTest : InputTest {
  BoundInputTest() : InputTest({{KeyAction::WalkLeft, {{"A"}}}}) {}
};

TEST_F(BoundInputTest, AKeyBoundAwayDoesNothingAndTheBoundKeyWalks) {
  EXPECT_FALSE(input->keyDown(machine, pcKey("Left", PcKey{PcKey::Kind::Left})));
  EXPECT_FALSE(input->text(machine, "a"));  // A's text is the action's, not a letter
  EXPECT_TRUE(input->keyDown(machine, named("A")));
  EXPECT_EQ(typed(), (std::vector<std::string>{"4"}));
}

TEST(PlayerInput, TheReplayGivesWayToThePlayersFirstKey) {
  StillHost host;
  MachinePort machine(host, {});
  CountedWindow window;
  std::vector<std::string> said;
  PlayerInputOptions options;
  options.script = parseKeyScript("@5 a\n@6 b\n", "script");
  options.say = [&](std::string_view m) { said.emplace_back(m); };
  PlayerInput input(std::move(options), window);
  EXPECT_EQ(input.deadline(), 5'000'000);
  input.text(machine, "z");
  EXPECT_EQ(input.deadline(), Host::kNever);
  EXPECT_EQ(said, (std::vector<std::string>{"replay interrupted"}));
}

// A game recorded while a script plays into it replays whole: the script's keys and lock changes
// are recorded, the player's states count only once the player takes over, and the recording
// goes from the script's states to the player's there.
TEST(PlayerInput, AGameRecordedWhileAScriptPlaysHoldsTheScriptsKeysToo) {
  StillHost host;
  MachinePort machine(host, {});
  CountedWindow window;
  KeyScriptWriter recording{1, 0};
  PlayerInputOptions options;
  options.script = parseKeyScript("@0 numlock on\n@0 a\n@5 b\n", "script");
  options.recorder = &recording;
  PlayerInput input(std::move(options), window);
  ShiftState caps;
  caps.capsLock = true;
  input.takeState(machine, caps);  // the player's, while the script plays: not yet in force
  input.sync(machine, SyncPoint::Poll);
  input.text(machine, "z");
  EXPECT_EQ(testing::shown(parseKeyScript(recording.text(), "recording")),
            (std::vector<std::string>{"@0 lock 0 on", "@0 char a", "@0 lock 0 off", "@0 lock 1 on",
                                      "@0 char z"}));
}

TEST(PlayerInput, AGamepadTypesNothingInLineInput) {
  // Line input reads the keys as typed: the speed prompt takes no gamepad press.
  struct LineHost : Host {
    PlayerInput* input = nullptr;
    bool delivered = true;
    void sync(MachinePort& m, SyncPoint) override {
      if (m.readingLine()) {
        delivered = input->pad(m, {PadCommand::Kind::Press, KeyAction::WalkLeft});
        m.keyboard().press(*keyPressFor(PcKey{PcKey::Kind::Enter}, {}));
      }
    }
  } host;
  MachinePort machine(host, {});
  CountedWindow window;
  PlayerInput input(PlayerInputOptions{}, window);
  host.input = &input;
  machine.openScreen();
  machine.readNumber();
  EXPECT_FALSE(host.delivered);
}

}  // namespace
}  // namespace hoplark
