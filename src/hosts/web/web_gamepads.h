#pragma once
// The gamepads the page reads through the browser's Gamepad API, in its standard mapping, each
// judged by the gamepad's rules (app/gamepad.h) as the window's are: the d-pad (buttons 12 to
// 15), X (2, the left face button) and B (1, the right one), Start (9), Back (8) and the left
// stick (axes 0 and 1, -1 to 1). Pure: the page gives the changes and its clock in milliseconds.

#include <cstdint>
#include <map>
#include <optional>

#include "app/gamepad.h"

namespace hoplark {

// The gamepad's button at this index of the standard mapping, if it has one.
std::optional<PadButton> padButtonOfStandard(int index);

// A stick's axis as the browser reads it (-1 to 1) on the window's scale, -32768 to 32767.
int stickAxis(double value);

class WebGamepads {
 public:
  // The pad numbered `pad` pressed or let go of the button at `index`; what it does, if anything.
  std::optional<PadCommand> button(int pad, int index, bool down, std::int64_t nowMs);
  // The pad's left stick moved to (x, y).
  std::optional<PadCommand> stick(int pad, double x, double y, std::int64_t nowMs);
  // The pad went away: nothing of it is held any more.
  void gone(int pad);
  // A held direction's or jump's repeat, when due.
  std::optional<PadCommand> repeat(std::int64_t nowMs);
  // Everything held is let go (a press that ended a pause goes no further, nor its repeats).
  void releaseAll();

 private:
  std::map<int, Gamepad> pads_;
};

}  // namespace hoplark
