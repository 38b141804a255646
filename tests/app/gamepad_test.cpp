// The gamepad's rules: which button does what, the stick's marks, the repeat of a held press, and
// the combination that leaves.

#include "app/gamepad.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace hoplark {
namespace {

using enum KeyAction;
using Kind = PadCommand::Kind;

PadCommand press(KeyAction action) {
  return {Kind::Press, action};
}

TEST(Gamepad, ButtonsGiveTheirActionsOnceEachPress) {
  const struct {
    PadButton button;
    std::optional<PadCommand> command;
  } cases[] = {
      {PadButton::Left, press(WalkLeft)},
      {PadButton::Right, press(WalkRight)},
      {PadButton::Up, press(ClimbUp)},
      {PadButton::Down, press(ClimbDown)},
      {PadButton::West, press(JumpLeft)},
      {PadButton::East, press(JumpRight)},
      {PadButton::Start, PadCommand{Kind::Pause}},
      {PadButton::Back, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.button));
    Gamepad pad;
    EXPECT_EQ(pad.button(c.button, true, 0), c.command);
    EXPECT_EQ(pad.button(c.button, false, 10), std::nullopt);
    EXPECT_EQ(pad.repeat(10'000), std::nullopt) << "nothing is held";
  }
}

TEST(Gamepad, BackWithStartLeavesWhicheverComesFirst) {
  Gamepad pad;
  EXPECT_EQ(pad.button(PadButton::Back, true, 0), std::nullopt);
  EXPECT_EQ(pad.button(PadButton::Start, true, 5), PadCommand{Kind::Leave});
  EXPECT_EQ(pad.button(PadButton::Start, true, 6), std::nullopt) << "a held button again";
  pad.button(PadButton::Back, false, 7);
  pad.button(PadButton::Start, false, 8);
  EXPECT_EQ(pad.button(PadButton::Start, true, 9), PadCommand{Kind::Pause});
  EXPECT_EQ(pad.button(PadButton::Back, true, 10), PadCommand{Kind::Leave});
}

// A held press repeats as a held key does: after the delay, then at the rate; the latest press
// held is the one that repeats, and letting go of everything stops it.
TEST(Gamepad, AHeldPressRepeatsLikeAHeldKey) {
  Gamepad pad;
  constexpr std::int64_t delay = Gamepad::kRepeatDelayMs, every = Gamepad::kRepeatIntervalMs;
  EXPECT_EQ(pad.button(PadButton::Left, true, 1000), press(WalkLeft));
  EXPECT_EQ(pad.nextRepeat(), 1000 + delay);
  EXPECT_EQ(pad.repeat(1000 + delay - 1), std::nullopt);
  EXPECT_EQ(pad.repeat(1000 + delay), press(WalkLeft));
  EXPECT_EQ(pad.repeat(1000 + delay + every - 1), std::nullopt);
  EXPECT_EQ(pad.repeat(1000 + delay + every), press(WalkLeft));
  // A stall gives one repeat, not a burst.
  EXPECT_EQ(pad.repeat(5000), press(WalkLeft));
  EXPECT_EQ(pad.repeat(5000), std::nullopt);
  EXPECT_EQ(pad.nextRepeat(), 5000 + every);

  EXPECT_EQ(pad.button(PadButton::West, true, 6000), press(JumpLeft));
  EXPECT_EQ(pad.repeat(6000 + delay), press(JumpLeft));
  pad.button(PadButton::West, false, 6400);
  EXPECT_EQ(pad.repeat(6400 + every), press(WalkLeft)) << "the d-pad is still held";
  pad.button(PadButton::Left, false, 6500);
  EXPECT_EQ(pad.nextRepeat(), std::nullopt);
  EXPECT_EQ(pad.repeat(9000), std::nullopt);
}

TEST(Gamepad, TheStickPointsPastItsMarkAlongItsLongerAxis) {
  constexpr int on = Gamepad::kStickOn, off = Gamepad::kStickOff;
  Gamepad pad;
  EXPECT_EQ(pad.stick(on - 1, 0, 0), std::nullopt) << "not far enough";
  EXPECT_EQ(pad.stick(on, 0, 0), press(WalkRight));
  EXPECT_EQ(pad.stick(off, 0, 10), std::nullopt) << "still right: the lower mark holds it";
  EXPECT_EQ(pad.repeat(Gamepad::kRepeatDelayMs), press(WalkRight));
  EXPECT_EQ(pad.stick(off - 1, 0, 400), std::nullopt) << "back in the middle";
  EXPECT_EQ(pad.nextRepeat(), std::nullopt);
  EXPECT_EQ(pad.stick(-20000, -30000, 500), press(ClimbUp)) << "up is the longer axis";
  EXPECT_EQ(pad.stick(-32768, 0, 600), press(WalkLeft));
  EXPECT_EQ(pad.stick(0, 32767, 700), press(ClimbDown));
  pad.release();
  EXPECT_EQ(pad.nextRepeat(), std::nullopt);
}

// The stick and the d-pad holding the same direction: letting go of one leaves the other's.
TEST(Gamepad, TheStickAndTheDpadHoldADirectionEach) {
  Gamepad pad;
  pad.stick(-30000, 0, 0);
  pad.button(PadButton::Left, true, 10);
  pad.button(PadButton::Left, false, 20);
  EXPECT_EQ(pad.repeat(1000), press(WalkLeft)) << "the stick still holds it";
  pad.stick(0, 0, 1100);
  EXPECT_EQ(pad.nextRepeat(), std::nullopt);
}

TEST(Gamepad, TheTableNamesTheLeavingCombination) {
  bool named = false;
  for (const PadRow& row : padRows()) {
    EXPECT_FALSE(row.does.empty());
    EXPECT_LE(row.buttons.size() + row.does.size(), 36u) << row.buttons;
    named = named || row.buttons == "Back+Start";
  }
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace hoplark
