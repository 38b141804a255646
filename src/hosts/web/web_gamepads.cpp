/*
 * Turns the page's button indexes and stick fractions into what the shared gamepad rules take, and
 * keeps one set of rules per pad number. A pad's entry appears with its first recognized button or
 * stick move and is erased when the pad goes, so what it held goes with it.
 */
#include "hosts/web/web_gamepads.h"

#include <algorithm>
#include <cmath>

namespace hoplark {

std::optional<PadButton> padButtonOfStandard(int index) {
  switch (index) {
    case 1:
      return PadButton::East;
    case 2:
      return PadButton::West;
    case 8:
      return PadButton::Back;
    case 9:
      return PadButton::Start;
    case 12:
      return PadButton::Up;
    case 13:
      return PadButton::Down;
    case 14:
      return PadButton::Left;
    case 15:
      return PadButton::Right;
    default:
      return std::nullopt;
  }
}

int stickAxis(double value) {
  // NaN and infinity have no usable rounding, so they count as a centered stick.
  if (!std::isfinite(value)) return 0;
  // 0.5 gives 16384; 1.0 gives 32768, one past the range, and is cut to 32767.
  return static_cast<int>(std::clamp(std::lround(value * 32768.0), -32768L, 32767L));
}

std::optional<PadCommand> WebGamepads::button(int pad, int index, bool down, std::int64_t nowMs) {
  const std::optional<PadButton> button = padButtonOfStandard(index);
  if (!button) return std::nullopt;
  return pads_[pad].button(*button, down, nowMs);
}

std::optional<PadCommand> WebGamepads::stick(int pad, double x, double y, std::int64_t nowMs) {
  return pads_[pad].stick(stickAxis(x), stickAxis(y), nowMs);
}

void WebGamepads::gone(int pad) {
  pads_.erase(pad);
}

std::optional<PadCommand> WebGamepads::repeat(std::int64_t nowMs) {
  for (auto& [pad, rules] : pads_) {
    // One command a call: the lowest-numbered pad with one due wins, and the pads after it are not
    // asked until a later call.
    if (auto command = rules.repeat(nowMs)) return command;
  }
  return std::nullopt;
}

void WebGamepads::releaseAll() {
  for (auto& [pad, rules] : pads_) rules.release();
}

}  // namespace hoplark
