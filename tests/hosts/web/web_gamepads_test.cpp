// The page's gamepads: the standard mapping's buttons and axes on the window's scale, and each
// pad judged by the gamepad's rules on its own.

#include "hosts/web/web_gamepads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace hoplark {
namespace {

using Kind = PadCommand::Kind;

TEST(WebGamepads, TheStandardMappingsButtonsAndStick) {
  const struct {
    int index;
    std::optional<PadButton> button;
  } buttons[] = {
      {0, std::nullopt},     {1, PadButton::East},   {2, PadButton::West}, {3, std::nullopt},
      {8, PadButton::Back},  {9, PadButton::Start},  {12, PadButton::Up},  {13, PadButton::Down},
      {14, PadButton::Left}, {15, PadButton::Right}, {16, std::nullopt},   {-1, std::nullopt},
  };
  for (const auto& c : buttons) EXPECT_EQ(padButtonOfStandard(c.index), c.button) << c.index;
  // The scale is that of a signed 16-bit axis, whose ends differ by one in size. Values past
  // either end are held to it, and a NaN, which has no defined conversion to an integer, reads as
  // a centred stick.
  const struct {
    double value;
    int axis;
  } axes[] = {{-1, -32768},   {1, 32767},   {0, 0},       {0.5, 16384},
              {-0.5, -16384}, {1.5, 32767}, {-7, -32768}, {std::nan(""), 0}};
  for (const auto& c : axes) EXPECT_EQ(stickAxis(c.value), c.axis) << c.value;
}

// The first argument names the pad and the last is the time in milliseconds, passed in so that no
// test has to wait. Pad 0 keeps Back held through the first steps, which is why Start leaves there
// but only pauses on pad 1.
TEST(WebGamepads, EachPadIsJudgedOnItsOwn) {
  WebGamepads pads;
  EXPECT_EQ(pads.button(0, 8, true, 0), std::nullopt);  // Back on one pad
  EXPECT_EQ(pads.button(1, 9, true, 0), PadCommand{Kind::Pause}) << "Start on another: no leave";
  EXPECT_EQ(pads.button(0, 9, true, 0), PadCommand{Kind::Leave}) << "Back+Start on the same pad";
  EXPECT_EQ(pads.button(0, 0, true, 0), std::nullopt) << "a button outside the mapping";

  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(pads.stick(2, 0.9, 0.1, 0), (PadCommand{Kind::Press, KeyAction::WalkRight}));
  EXPECT_EQ(pads.repeat(Gamepad::kRepeatDelayMs), (PadCommand{Kind::Press, KeyAction::WalkRight}));
  pads.gone(2);
  EXPECT_EQ(pads.repeat(10'000), std::nullopt) << "a pad gone holds nothing";

  EXPECT_EQ(pads.button(3, 15, true, 0), (PadCommand{Kind::Press, KeyAction::WalkRight}));
  // Pad 3 is still plugged in here; only its held direction is forgotten.
  pads.releaseAll();
  EXPECT_EQ(pads.repeat(10'000), std::nullopt) << "let go";
}

}  // namespace
}  // namespace hoplark
