#pragma once
// GameState: every variable of the game that outlives a single step, in one record.
// Reals are single precision; counts, positions and flags are whole numbers held in reals.

#include <array>
#include <string>

#include "game/core/playfield.h"
#include "machine/saved_rect.h"

namespace hoplark {

class Machine;

struct HighScoreEntry {
  std::string entryName;
  float entryScore = 0;
};
using HighScoreTable = std::array<HighScoreEntry, 15>;

struct GameState {
  // Player and movement.
  float playerCol = 0, playerRow = 0;
  float playerPx = 0, playerPy = 0;
  std::string lastKey;
  float jumpState = 0;
  float jumpDx = 0;
  float fallCount = 0;
  float stepClickOn = 0;
  float dying = 0;
  float lifeLost = 0;
  float figureReset = 0;
  float legPhase = 0;
  float figureSaved = 0;
  float figureSavedX = 0, figureSavedY = 0;
  SavedRect figureBackground;

  // Level.
  Playfield playfield;
  std::string rowText;
  float startCol = 0, startRow = 0;
  float itemsTotal = 0;
  float itemsTaken = 0;
  int levelDataCursor = 0;  // the read cursor of LevelData: index of the next item

  // Score.
  float lives = 0;
  float bonus = 0;
  float score = 0;
  HighScoreTable highScores;
  std::string scoreFileName;
  // A practice game starts on this level (from 1) and keeps no records; 0 for a whole game. A
  // start value the program sets before the game runs.
  int practiceLevel = 0;

  // Speed and spark.
  float stepDelay = 0;
  float tickDivider = 0;
  float tickDividerOn = 0;
  float tickCount = 0;
  float sparkActive = 0;
  float sparkX = 0, sparkY = 0;
  float sparkPrevX = 0, sparkPrevY = 0;
  float sparkDx = 0, sparkDy = 0;
  float sparkTurned = 0;
  SavedRect sparkBackground;

  // Key texts, set once at start-up.
  std::string keyRight, keyLeft, keyUp, keyDown;
};

// The game: the one GameState and the Machine it runs on, passed by reference to every procedure.
struct Game {
  Machine& m;
  GameState s;
};

}  // namespace hoplark
