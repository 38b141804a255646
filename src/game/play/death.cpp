#include "game/play/death.h"

#include "game/effects/tune_catalogue.h"
#include "game/play/figure_drawing.h"
#include "machine/machine.h"

namespace hoplark {

void loseLife(Game& g) {
  GameState& s = g.s;
  // The figure drops 3 pixels a step from where it is drawn down to the bottom edge, without a
  // click. The spark stands still meanwhile: it cannot take a second life while the first is
  // being lost.
  for (float fallY = s.figure.py; fallY <= 200; fallY += 3) {
    drawFigureAt(g, s.figure.px, fallY);
    g.m.playTone(sounds::fallToneBaseHz - fallY, sounds::fallToneTicks);
  }
  // The steps after a death click, even where a jump or a fall had turned the click off.
  s.stepClickOn = true;
  g.m.sleepOrKey(1);
  g.m.playMusic(sounds::deathTune);
  s.lives -= 1;
  s.lifeLost = true;
}

}  // namespace hoplark
