#pragma once
// The core's saved state: not the model PC's memory but the game's recording so far, from which
// loading replays the game, without showing it, to the frame it was saved at. The game is
// deterministic: the same seed, start time, settings and keys at the same model times make the
// same game, so the recording is the whole state and stays small (a few bytes a key).
//
// The text: "hoplark state 1", the lines frame, seed, start (1/100 s since midnight), keys
// (modern or classic), pace, filter (on or off), paused (yes or no), pad (what the RetroPad holds:
// its buttons, stick, Start and Select, the stick's direction, when the repeat is due, and the
// held directions and jumps as button:action), an empty line, and the key script that
// replays the game: the recording, or while a key script loaded as the content still plays, that
// script, which goes on playing after the load. Then zero bytes to the size the core declares.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "hosts/libretro/retro_pad.h"

namespace hoplark {

// The size the core declares for every state: room for far more keys than a long game has (a key
// is about 20 bytes of its recording; a gamepad's held direction repeats 30 times a second).
inline constexpr std::size_t kStateBytes = std::size_t{2} << 20;

struct SavedGame {
  std::int64_t frame = 0;  // the core's frames played, whose end the model time is
  std::uint32_t seed = 0;
  std::int64_t startCentis = 0;
  bool classicKeys = false;
  double pace = 1;
  bool speakerFilter = true;
  bool paused = false;  // the game's own pause, which the player's next key or button ends
  RetroPad::Memory pad;
  std::string replay;  // the key script that replays the game
  bool operator==(const SavedGame&) const = default;
};

// The state's text, without the zero bytes after it.
std::string stateText(const SavedGame& game);
// A state read back; the reason, for the front end's log, when it is not one of this core's.
std::variant<SavedGame, std::string> readState(std::string_view bytes);

}  // namespace hoplark
