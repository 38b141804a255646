#pragma once
// A gamepad as the player's hands on it: the d-pad and the left stick walk and climb, two face
// buttons jump left and right, Start pauses, Back with Start leaves. It turns its buttons and the
// stick into the game's actions, repeating a held direction or jump as a held key repeats, so
// that the window delivers each as the key it stands for. Pure: the window gives it the events
// and the real time in milliseconds.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "app/key_table.h"

namespace hoplark {

enum class PadButton { Left, Right, Up, Down, West, East, Start, Back };

// What the window does for the gamepad.
struct PadCommand {
  enum class Kind {
    Press,  // the key of the action, as if struck
    Pause,
    Leave,  // Esc as it gets through (with NumLock on)
  };
  Kind kind = Kind::Press;
  KeyAction action = KeyAction::WalkLeft;  // Press
  bool operator==(const PadCommand&) const = default;
};

// The buttons and what they do, as the key help, --help and the manual list them.
struct PadRow {
  std::string_view buttons;
  std::string_view does;  // a few words, for the key help over the picture
  std::string_view help;  // for --help and the manual
};
std::span<const PadRow> padRows();

class Gamepad {
 public:
  // A held direction or jump repeats after this long, then this often (a keyboard's typematic).
  static constexpr std::int64_t kRepeatDelayMs = 300;
  static constexpr std::int64_t kRepeatIntervalMs = 33;
  // The stick points when pushed past this much of its travel, and stops below the lower mark.
  static constexpr int kStickOn = 16384, kStickOff = 12000;

  std::optional<PadCommand> button(PadButton button, bool down, std::int64_t nowMs);
  // The left stick's position, each axis -32768..32767 (down and right positive).
  std::optional<PadCommand> stick(int x, int y, std::int64_t nowMs);
  // The repeat of the held action when it is due.
  std::optional<PadCommand> repeat(std::int64_t nowMs);
  // When the next repeat is due, if something is held.
  std::optional<std::int64_t> nextRepeat() const;
  // The pad went away: nothing is held any more.
  void release();

  // What the gamepad holds and when its repeat is due, for a host that saves a game's state and
  // restores it later (the libretro core): restored, the pad repeats as it would have.
  struct Memory {
    bool startHeld = false, backHeld = false;
    std::optional<KeyAction> stick;
    std::vector<std::pair<int, KeyAction>> held;  // a PadButton's number, or -1 for the stick
    std::int64_t repeatAt = 0;
    bool operator==(const Memory&) const = default;
  };
  Memory memory() const;
  void recall(const Memory& memory);

 private:
  // What holds an action: a button, or the stick.
  struct Held {
    int source;
    KeyAction action;
    bool operator==(const Held&) const = default;
  };
  static constexpr int kStick = -1;

  std::optional<PadCommand> hold(Held held, std::int64_t nowMs);

  bool startHeld_ = false, backHeld_ = false;
  std::optional<KeyAction> stick_;  // the stick's direction
  std::vector<Held> held_;          // held directions and jumps, the latest last
  std::int64_t repeatAt_ = 0;
};

}  // namespace hoplark
