#include "game/play/spark.h"

#include "game/effects/sounds.h"
#include "game/play/death.h"
#include "machine/machine.h"
#include "machine/rounding.h"

namespace hoplark {

namespace {

constexpr float kCreep = 0.2f;  // pixels per step before the turn
constexpr float kSparkColour = 15;
constexpr float kSpawnChances = 500;  // one spawn in this many attempts
constexpr float kSpawnHit = 99;

// The cell holding the pixel position, counted from 1.
float cellOf(float pixel) {
  return static_cast<float>(intDivide(pixel, 8) + 1);
}

// The four pixels under the spark go into sparkBackground.
void saveUnderSpark(Game& g) {
  g.s.sparkPrevX = g.s.sparkX;
  g.s.sparkPrevY = g.s.sparkY;
  g.m.saveRect(g.s.sparkX, g.s.sparkY, g.s.sparkX + 1, g.s.sparkY + 1, g.s.sparkBackground);
}

// False when this attempt creates no spark (499 times in 500).
bool spawnSpark(Game& g) {
  if (floorReal(g.m.randomUnit() * kSpawnChances) != kSpawnHit) return false;
  g.s.tickCount = 0;
  g.s.sparkTurned = 0;
  g.s.sparkActive = 1;
  const float entrySide = floorReal(g.m.randomUnit() * 2);
  if (entrySide == 0) {
    g.s.sparkX = 2;
    g.s.sparkY = floorReal(g.m.randomUnit() * 180) + 2;
    g.s.sparkDx = kCreep;
    g.s.sparkDy = 0;
  } else {
    g.s.sparkX = floorReal(g.m.randomUnit() * 290) + 2;
    g.s.sparkY = 2;
    g.s.sparkDx = 0;
    g.s.sparkDy = kCreep;
  }
  saveUnderSpark(g);
  return true;
}

void turnBeep(Game& g) {
  for (const sounds::Tone& tone : sounds::sparkTurnBeep) g.m.playTone(tone.hz, tone.ticks);
}

// Turns once, into the player's column first, else into the player's row.
void turnTowardPlayer(Game& g, float sparkCol, float sparkRow) {
  if (sparkCol == g.s.playerCol && g.s.sparkTurned == 0) {
    g.s.sparkDy = g.s.playerRow > sparkRow ? 1.0f : -1.0f;
    g.s.sparkDx = 0;
    g.s.sparkTurned = 1;
    turnBeep(g);
  }
  if (sparkRow == g.s.playerRow && g.s.sparkTurned == 0) {
    g.s.sparkDx = g.s.playerCol > sparkCol ? 1.0f : -1.0f;
    g.s.sparkDy = 0;
    g.s.sparkTurned = 1;
    turnBeep(g);
  }
}

void leaveFieldIfOut(Game& g) {
  if (g.s.sparkPrevX > 290 || g.s.sparkPrevY > 180 || g.s.sparkPrevX < 2 || g.s.sparkPrevY < 2) {
    g.m.restoreRect(g.s.sparkPrevX, g.s.sparkPrevY, g.s.sparkBackground);
    g.s.sparkPrevX = 0;
    g.s.sparkPrevY = 0;
    g.s.sparkX = 0;
    g.s.sparkY = 0;
    g.s.sparkActive = 0;
  }
}

}  // namespace

void sparkTick(Game& g) {
  if (g.s.tickDividerOn == 1) {
    g.s.tickCount += 1;
    if (g.s.tickCount < g.s.tickDivider) return;
    g.s.tickCount = 0;
  }
  // The first figure drawing of a level forgets the old spark without erasing it.
  if (g.s.figureReset == 1) g.s.sparkActive = 0;
  if ((g.s.sparkActive == 0 || g.s.lifeLost == 1) && !spawnSpark(g)) return;

  g.s.sparkX += g.s.sparkDx;
  g.s.sparkY += g.s.sparkDy;
  g.m.restoreRect(g.s.sparkPrevX, g.s.sparkPrevY, g.s.sparkBackground);
  saveUnderSpark(g);
  g.m.drawBox(g.s.sparkX, g.s.sparkY, g.s.sparkX + 1, g.s.sparkY + 1, kSparkColour);

  const float sparkCol = cellOf(g.s.sparkX);
  const float sparkRow = cellOf(g.s.sparkY);
  if (sparkCol == g.s.playerCol && sparkRow == g.s.playerRow) {
    loseLife(g);
    return;
  }
  turnTowardPlayer(g, sparkCol, sparkRow);
  leaveFieldIfOut(g);
}

}  // namespace hoplark
