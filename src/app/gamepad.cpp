/*
 * Turns button and stick events into commands and keeps one list of held actions, of which the
 * last repeats. button() and stick() drop their source's old entry, then hold() appends the new
 * one, sets the repeat time and returns the first press. Later presses come from polling repeat(),
 * which must be given times from the same clock. Start and Back stay outside the list, so they
 * never repeat.
 */
#include "app/gamepad.h"

#include <cstdlib>

namespace hoplark {

namespace {

using enum KeyAction;

constexpr PadRow kPadRows[] = {
    {"d-pad, left stick", "walk, climb", "walk left and right, climb up and down"},
    {"X", "jump left", "jump up and to the left (the left face button)"},
    {"B", "jump right", "jump up and to the right (the right face button)"},
    {"Start", "pause", "pause; any button or key goes on"},
    {"Back+Start", "leave", "leave the game, as Esc does with NumLock on"},
};

std::optional<KeyAction> actionOf(PadButton button) {
  switch (button) {
    case PadButton::Left:
      return WalkLeft;
    case PadButton::Right:
      return WalkRight;
    case PadButton::Up:
      return ClimbUp;
    case PadButton::Down:
      return ClimbDown;
    case PadButton::West:
      return JumpLeft;
    case PadButton::East:
      return JumpRight;
    default:
      return std::nullopt;
  }
}

// The stick's direction: the axis pushed further, once past the mark (the lower mark for the
// direction it already points, so that it does not flicker at the edge).
std::optional<KeyAction> stickDirection(int x, int y, std::optional<KeyAction> was) {
  // On an exact diagonal the horizontal axis wins.
  const bool across = std::abs(x) >= std::abs(y);
  const int along = across ? x : y;
  const KeyAction direction =
      across ? (x < 0 ? WalkLeft : WalkRight) : (y < 0 ? ClimbUp : ClimbDown);
  // With x at 13000, a stick already pointing right stays WalkRight (mark 12000), but one at rest
  // gives nothing (mark 16384).
  const int mark = was == direction ? Gamepad::kStickOff : Gamepad::kStickOn;
  if (std::abs(along) < mark) return std::nullopt;
  return direction;
}

}  // namespace

std::span<const PadRow> padRows() {
  return kPadRows;
}

std::optional<PadCommand> Gamepad::button(PadButton button, bool down, std::int64_t nowMs) {
  if (button == PadButton::Start || button == PadButton::Back) {
    bool& held = button == PadButton::Start ? startHeld_ : backHeld_;
    const bool was = held;
    held = down;
    if (!down || was) return std::nullopt;
    // Whichever of the two goes down second gives Leave; if Start was first, it has already given
    // Pause.
    if (startHeld_ && backHeld_) return PadCommand{PadCommand::Kind::Leave};
    if (button == PadButton::Start) return PadCommand{PadCommand::Kind::Pause};
    return std::nullopt;
  }
  // Start and Back have returned above, so actionOf() has a value here. Erasing first keeps a
  // button reported down twice from being listed twice.
  const Held held{static_cast<int>(button), *actionOf(button)};
  std::erase(held_, held);
  // A release leaves repeatAt_ alone, so an action still held takes over the repeats at the time
  // already set.
  return down ? hold(held, nowMs) : std::nullopt;
}

std::optional<PadCommand> Gamepad::stick(int x, int y, std::int64_t nowMs) {
  const std::optional<KeyAction> direction = stickDirection(x, y, stick_);
  if (direction == stick_) return std::nullopt;
  std::erase_if(held_, [](const Held& h) { return h.source == kStick; });
  stick_ = direction;
  return direction ? hold({kStick, *direction}, nowMs) : std::nullopt;
}

// The latest press is the one that repeats, as on a keyboard.
std::optional<PadCommand> Gamepad::hold(Held held, std::int64_t nowMs) {
  held_.push_back(held);
  repeatAt_ = nowMs + kRepeatDelayMs;
  return PadCommand{PadCommand::Kind::Press, held.action};
}

std::optional<PadCommand> Gamepad::repeat(std::int64_t nowMs) {
  if (held_.empty() || nowMs < repeatAt_) return std::nullopt;
  // After a stall the repeats go on from now, without a burst to catch up.
  repeatAt_ += kRepeatIntervalMs;
  // Due at 1000 but polled at 1100, the next repeat would be 1033, already past, so it becomes
  // 1133.
  if (repeatAt_ <= nowMs) repeatAt_ = nowMs + kRepeatIntervalMs;
  return PadCommand{PadCommand::Kind::Press, held_.back().action};
}

std::optional<std::int64_t> Gamepad::nextRepeat() const {
  if (held_.empty()) return std::nullopt;
  return repeatAt_;
}

void Gamepad::release() {
  *this = Gamepad{};
}

Gamepad::Memory Gamepad::memory() const {
  Memory memory{startHeld_, backHeld_, stick_, {}, repeatAt_};
  for (const Held& h : held_) memory.held.emplace_back(h.source, h.action);
  return memory;
}

// repeatAt is an absolute time, so nowMs must afterwards continue the clock that memory() was
// taken under.
void Gamepad::recall(const Memory& memory) {
  startHeld_ = memory.startHeld;
  backHeld_ = memory.backHeld;
  stick_ = memory.stick;
  held_.clear();
  for (const auto& [source, action] : memory.held) held_.push_back({source, action});
  repeatAt_ = memory.repeatAt;
}

}  // namespace hoplark
