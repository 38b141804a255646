#pragma once
// LevelData: the title picture (title_picture.h), the levels with their start cells (levels.h)
// and the end marker, as one stream read front to back once per run; and readLevel, which takes
// a level from it.

#include <array>
#include <string>
#include <string_view>
#include <tuple>

#include "game/core/game_state.h"
#include "game/flow/levels.h"
#include "game/flow/step.h"
#include "game/flow/title_picture.h"

namespace hoplark {

// One item of the stream: a text, or a number when `isNumber` is set.
struct LevelItem {
  std::string_view text;
  float number = 0;
  bool isNumber = false;
};

inline constexpr int kTitleItems = static_cast<int>(kTitlePicture.size());
// A level's rows, its start column and its start row.
inline constexpr int kLevelItems =
    static_cast<int>(std::tuple_size_v<decltype(LevelLayout::rows)>) + 2;
inline constexpr int kLevelDataItems = kTitleItems + kLevelCount * kLevelItems + 1;
inline constexpr std::string_view kEndMarker = "STOP";

const std::array<LevelItem, kLevelDataItems>& levelData();

// The next item of the stream, read at g.s.level.dataCursor, as a text or as a number.
std::string readLevelText(Game& g);
float readLevelNumber(Game& g);

// Reads past the next `levels` levels without drawing them, for a practice game that starts
// further on.
void skipLevels(Game& g, int levels);

// Reads the next level into the Playfield and its start cell, drains typed-ahead keys and sets
// the bonus; LivesCheck follows, or GameWon when the end marker is met.
Step readLevel(Game& g);

}  // namespace hoplark
