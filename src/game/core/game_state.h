#pragma once
// GameState: every variable of the game that outlives a single step, in one record that all the
// game's procedures share, in parts by what they describe. Flags are bools. Positions, counts
// and scores are single-precision reals, because the game computes with them so: a spark that
// creeps a fifth of a pixel a step, a speed taken a hundredfold, half-pixel legs, summed scores.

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

// The player's figure: its cell, its pixel position, its legs and what lies under it.
struct FigureState {
  float col = 0, row = 0;        // the cell it stands in, counted from 1
  float px = 0, py = 0;          // the middle of its bottom edge: col x 8, row x 8 at rest
  float legPhase = 0;            // how far its legs are open: 0 to 3.5, in half pixels
  bool saved = false;            // `background` holds the pixels under a figure box
  float savedX = 0, savedY = 0;  // the top-left corner of that box
  SavedRect background;
  bool reset = false;  // the screen was drawn anew: what was saved belongs to the old one
};

// The homing spark: where it is, where it was drawn, where it is heading.
struct SparkState {
  bool active = false;
  float x = 0, y = 0;          // the top-left pixel of its 2x2 box
  float prevX = 0, prevY = 0;  // where it was drawn last: `background` holds what lies there
  float dx = 0, dy = 0;        // pixels a step
  bool turned = false;         // it has turned toward the player, which it does once
  float tickCount = 0;         // key-wait calls since it last moved
  SavedRect background;
};

// The level being played: its tiles, the figure's start cell, its items.
struct LevelState {
  Playfield playfield;
  std::string rowText;  // the row text read last from the level data
  float startCol = 0, startRow = 0;
  float itemsTotal = 0;  // the item cells of the level as drawn
  float itemsTaken = 0;
  int dataCursor = 0;  // the read cursor of LevelData: index of the next item
};

// The pace the speed prompt set: the delay of every figure step, and how many key-wait calls
// make one step of the spark.
struct Pacing {
  float stepDelay = 0;
  float tickDivider = 0;
};

struct GameState {
  FigureState figure;
  SparkState spark;
  LevelState level;
  Pacing pacing;

  // A pass of play: the key read, a jump or a fall under way, the step click, a life lost.
  std::string lastKey;
  // 0: none; 1: the jump rose in this pass and comes down in the next; 2: the next pass reads
  // no key (the jump came down, or the figure rose on a rope).
  int jumpState = 0;
  float jumpDx = 0;   // the columns the jump carries the figure: -2, 0 or 2
  int fallCount = 0;  // rows fallen in this pass
  bool stepClickOn = false;
  bool lifeLost = false;

  // Score.
  float lives = 0;
  float bonus = 0;
  float score = 0;
  HighScoreTable highScores;
  std::string scoreFileName;
  // Set when a new best could not be kept in the file (said to the player as it happened), so
  // that the program ends with a status of its own.
  bool recordLost = false;
  // What was last said of the table's file, so that a fault is said once and not at each title.
  std::string tableReportSaid;
  // A practice game starts on this level (from 1) and keeps no records; 0 for a whole game. A
  // start value the program sets before the game runs.
  int practiceLevel = 0;

  // Key texts, set once at start-up.
  std::string keyRight, keyLeft, keyUp, keyDown;
};

// The game: the one GameState and the Machine it runs on, passed by reference to every procedure.
struct Game {
  Machine& m;
  GameState s;
};

}  // namespace hoplark
