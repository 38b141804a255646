#include "game/effects/display_effects.h"

#include "machine/machine.h"
#include "machine/rounding.h"

namespace hoplark {

namespace {

constexpr int kFlashCentis = 400;
constexpr int kCentisPerDay = 8640000;

// The clock in its own steps of 1/100 s, so that no float error moves the end of the flash.
int clockCentis(const Game& g) {
  return roundInt(g.m.secondsSinceMidnight() * 100);
}

// Hundredths on the clock since `start`; a reading below it means midnight has passed.
int centisSince(const Game& g, int start) {
  int elapsed = clockCentis(g) - start;
  if (elapsed < 0) elapsed += kCentisPerDay;
  return elapsed;
}

// One display frame, so that each state of the flash is shown for exactly one frame.
void flashPause(Game& g) {
  g.m.waitFrame();
}

}  // namespace

void gameOverFlash(Game& g) {
  const int start = clockCentis(g);
  while (centisSince(g, start) < kFlashCentis) {
    g.m.setDisplayStart(1, 0);
    g.m.setPaletteEntry(2, 63, 63, 63);
    flashPause(g);
    g.m.setDisplayStart(0, 0);
    g.m.setPaletteEntry(2, 32, 0, 0);
    flashPause(g);
  }
}

void resetColours(Game& g) {
  g.m.setPaletteEntry(2, 0, 32, 0);
}

}  // namespace hoplark
