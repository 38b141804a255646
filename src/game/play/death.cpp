#include "game/play/death.h"

#include "game/effects/sounds.h"
#include "game/play/figure.h"
#include "machine/machine.h"

namespace hoplark {

void loseLife(Game& g) {
  GameState& s = g.s;
  s.dying = 1;  // the spark stands still from here on
  s.stepClickOn = 0;
  // The figure drops 3 pixels a step from where it is drawn down to the bottom edge.
  for (float fallY = s.playerPy; fallY <= 200; fallY += 3) {
    drawPlayer(g, s.playerPx, fallY);
    g.m.playTone(sounds::fallToneBaseHz - fallY, sounds::fallToneTicks);
  }
  s.stepClickOn = 1;
  g.m.sleepOrKey(1);
  s.dying = 0;
  g.m.playMusic(sounds::deathTune);
  s.lives -= 1;
  s.lifeLost = 1;
}

}  // namespace hoplark
