/*
 * Moves a spark of two by two pixels that hunts the figure and takes a life when it enters the
 * figure's cell. A step spawns one if there is none, then moves and redraws it, tests for a hit,
 * turns it and checks the field. The pixels under it stay in spark.background and their position
 * in prevX and prevY, so each redraw relies on the save made by the spawn or step before.
 */
#include "game/play/spark.h"

#include "game/effects/tune_catalogue.h"
#include "game/play/death.h"
#include "machine/machine.h"
#include "machine/rounding.h"

namespace hoplark {

namespace {

constexpr float kSparkColour = 15;

// The cell holding the pixel position, counted from 1.
float cellOf(float pixel) {
  return static_cast<float>(intDivide(pixel, 8) + 1);
}

// The four pixels under the spark go into sparkBackground.
void saveUnderSpark(Game& g) {
  g.s.spark.prevX = g.s.spark.x;
  g.s.spark.prevY = g.s.spark.y;
  g.m.saveRect(g.s.spark.x, g.s.spark.y, g.s.spark.x + 1, g.s.spark.y + 1, g.s.spark.background);
}

// False when this attempt creates no spark (499 times in 500).
bool spawnSpark(Game& g) {
  // With 500 chances, the draw hits for random values from 0.198 up to just under 0.2.
  if (floorReal(g.m.randomUnit() * kSparkSpawnChances) != kSparkSpawnHit) return false;
  g.s.spark.tickCount = 0;
  g.s.spark.turned = false;
  g.s.spark.active = true;
  const float entrySide = floorReal(g.m.randomUnit() * 2);
  if (entrySide == 0) {
    g.s.spark.x = kSparkFieldLeft;
    g.s.spark.y = floorReal(g.m.randomUnit() * kSparkFieldBottom) + kSparkFieldTop;
    g.s.spark.dx = kSparkCreep;
    g.s.spark.dy = 0;
  } else {
    g.s.spark.x = floorReal(g.m.randomUnit() * kSparkFieldRight) + kSparkFieldLeft;
    g.s.spark.y = kSparkFieldTop;
    g.s.spark.dx = 0;
    g.s.spark.dy = kSparkCreep;
  }
  saveUnderSpark(g);
  return true;
}

void turnBeep(Game& g) {
  for (const sounds::Tone& tone : sounds::sparkTurnBeep) g.m.playTone(tone.hz, tone.ticks);
}

// Turns once, into the player's column first, else into the player's row.
void turnTowardPlayer(Game& g, float sparkCol, float sparkRow) {
  if (sparkCol == g.s.figure.col && !g.s.spark.turned) {
    // The rows differ here, since sparkTick returns on a shared cell before it gets this far.
    g.s.spark.dy = g.s.figure.row > sparkRow ? kSparkHoming : -kSparkHoming;
    g.s.spark.dx = 0;
    g.s.spark.turned = true;
    turnBeep(g);
  }
  if (sparkRow == g.s.figure.row && !g.s.spark.turned) {
    g.s.spark.dx = g.s.figure.col > sparkCol ? kSparkHoming : -kSparkHoming;
    g.s.spark.dy = 0;
    g.s.spark.turned = true;
    turnBeep(g);
  }
}

void leaveFieldIfOut(Game& g) {
  SparkState& spark = g.s.spark;
  // sparkTick has just saved the spot it drew at, so prevX and prevY hold the current position and
  // restoring there erases the spark.
  if (spark.prevX > kSparkFieldRight || spark.prevY > kSparkFieldBottom ||
      spark.prevX < kSparkFieldLeft || spark.prevY < kSparkFieldTop) {
    g.m.restoreRect(spark.prevX, spark.prevY, spark.background);
    spark.prevX = 0;
    spark.prevY = 0;
    spark.x = 0;
    spark.y = 0;
    spark.active = false;
  }
}

}  // namespace

void sparkTick(Game& g, SparkDivider divider) {
  if (divider == SparkDivider::Applied) {
    g.s.spark.tickCount += 1;
    if (g.s.spark.tickCount < g.s.pacing.tickDivider) return;
    g.s.spark.tickCount = 0;
  }
  // The first figure drawing of a level forgets the old spark without erasing it.
  if (g.s.figure.reset) g.s.spark.active = false;
  // A successful spawn falls through, so a new spark makes its first move in the same step.
  if ((!g.s.spark.active || g.s.lifeLost) && !spawnSpark(g)) return;

  g.s.spark.x += g.s.spark.dx;
  g.s.spark.y += g.s.spark.dy;
  // The restore must come before the save: the new square can overlap the old one, and saving
  // first would keep the spark's own colour as background.
  g.m.restoreRect(g.s.spark.prevX, g.s.spark.prevY, g.s.spark.background);
  saveUnderSpark(g);
  g.m.drawBox(g.s.spark.x, g.s.spark.y, g.s.spark.x + 1, g.s.spark.y + 1, kSparkColour);

  const float sparkCol = cellOf(g.s.spark.x);
  const float sparkRow = cellOf(g.s.spark.y);
  if (sparkCol == g.s.figure.col && sparkRow == g.s.figure.row) {
    loseLife(g);
    return;
  }
  turnTowardPlayer(g, sparkCol, sparkRow);
  leaveFieldIfOut(g);
}

}  // namespace hoplark
