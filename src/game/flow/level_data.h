#pragma once
// LevelData: the title picture, the four levels with their start cells and the end marker, as
// one stream read front to back once per run; and readLevel, which takes a level from it.

#include <array>
#include <string>
#include <string_view>

#include "game/core/game_state.h"
#include "game/flow/step.h"

namespace hoplark {

// One item of the stream: a text, or a number when `isNumber` is set.
struct LevelItem {
  std::string_view text;
  float number = 0;
  bool isNumber = false;
};

inline constexpr int kLevelDataItems = 134;
inline constexpr std::string_view kEndMarker = "STOP";

const std::array<LevelItem, kLevelDataItems>& levelData();

// The next item of the stream, read at g.s.level.dataCursor, as a text or as a number.
std::string readLevelText(Game& g);
float readLevelNumber(Game& g);

// Reads the next level into the Playfield and its start cell, drains typed-ahead keys and sets
// the bonus; LivesCheck follows, or GameWon when the end marker is met.
Step readLevel(Game& g);

}  // namespace hoplark
