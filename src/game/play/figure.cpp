#include "game/play/figure.h"

#include <algorithm>

#include "game/effects/sounds.h"
#include "game/play/spark.h"
#include "machine/machine.h"

namespace hoplark {

namespace {

// The figure in its 16x16 box with top-left (x0, y0), legs open by p. Phases ending in .5 give
// half pixels, which the screen rounds to the even neighbour.
void drawFigure(Machine& m, float x0, float y0, float p) {
  m.fillBox(x0 + 3, y0, x0 + 5, y0 + 2, 15);                // head
  m.fillBox(x0 + 2, y0 + 3, x0 + 6, y0 + 6, 4);             // body
  m.drawLine(x0 + 4, y0 + 6, x0 + 4 - p, y0 + 13, 5);       // left leg
  m.drawLine(x0 + 4, y0 + 5, x0 + 5 + p, y0 + 13, 5);       // right leg
  m.fillBox(x0 + 4 - p, y0 + 14, x0 + 5 - p, y0 + 15, 15);  // left foot
  m.fillBox(x0 + 4, y0 + 14, x0 + 6 + p, y0 + 15, 15);      // right foot
}

}  // namespace

void drawPlayer(Game& g, float px, float py) {
  GameState& s = g.s;
  g.m.emptyLoop(s.stepDelay);
  // After a level draw the saved pixels belong to a picture that is gone.
  if (s.figureReset == 1) s.figureSaved = 0;
  const float x0 = px - 8;
  const float y0 = py - 16;
  // A jump from the third row rises past the top of the screen: the box is cut at the top edge,
  // and only its part on the screen is saved and restored.
  const float top = std::max(y0, 0.0f);
  if (s.figureSaved == 0) {
    s.figureSaved = 1;
    s.figureSavedX = x0;
    s.figureSavedY = top;
    g.m.saveRect(x0, top, x0 + 15, y0 + 15, s.figureBackground);
  }
  g.m.restoreRect(s.figureSavedX, s.figureSavedY, s.figureBackground);
  // Saved before drawing, so the buffer never holds the figure itself.
  s.figureSavedX = x0;
  s.figureSavedY = top;
  g.m.saveRect(x0, top, x0 + 15, y0 + 15, s.figureBackground);
  s.legPhase += 0.5f;
  if (s.legPhase == 4) s.legPhase = 0;
  drawFigure(g.m, x0, y0, s.legPhase);
  // The spark moves once per figure step, without the key wait's divider; not while dying.
  if (s.dying == 0) {
    s.tickDividerOn = 0;
    sparkTick(g);
    s.tickDividerOn = 1;
  }
  if (s.stepClickOn == 1) g.m.playTone(sounds::stepClick.hz, sounds::stepClick.ticks);
}

}  // namespace hoplark
