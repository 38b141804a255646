#include "game/score/status_line.h"

#include "game/effects/tune_catalogue.h"
#include "machine/machine.h"

namespace hoplark {

namespace {

constexpr float kLabelColour = 2;
constexpr float kValueColour = 14;
constexpr float kStatusRow = 25;

}  // namespace

void showStatus(Game& g) {
  // A due bonusTick waits until the whole row is printed, so two printings never interleave.
  Machine::OneStep step(g.m);
  g.m.setCursor(kStatusRow, 1);
  g.m.setTextColour(kLabelColour);
  g.m.printText("Lives:");
  g.m.setTextColour(kValueColour);
  g.m.printNumber(g.s.lives);
  g.m.setTextColour(kLabelColour);
  g.m.tabTo(11);
  g.m.printText("Points:");
  g.m.setTextColour(kValueColour);
  g.m.printNumber(g.s.level.itemsTaken * 100);
  g.m.setTextColour(kLabelColour);
  g.m.tabTo(24);
  g.m.printText("Bonus:");
  g.m.setTextColour(kValueColour);
  g.m.printNumber(g.s.bonus);
  // Blanks out the digit a shorter bonus leaves behind.
  g.m.printText("   ");
}

void bonusTick(Game& g) {
  if (g.s.bonus > 0) {
    g.s.bonus -= 100;
    g.m.playTone(sounds::bonusBeep.hz, sounds::bonusBeep.ticks);
    showStatus(g);
  }
}

}  // namespace hoplark
