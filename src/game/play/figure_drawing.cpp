#include "game/play/figure_drawing.h"

#include <algorithm>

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

void drawFigureAt(Game& g, float px, float py) {
  FigureState& f = g.s.figure;
  g.m.emptyLoop(g.s.pacing.stepDelay);
  // After a level draw the saved pixels belong to a picture that is gone.
  if (f.reset) f.saved = false;
  const float x0 = px - 8;
  const float y0 = py - 16;
  // A jump from the third row rises past the top of the screen: the box is cut at the top edge,
  // and only its part on the screen is saved and restored.
  const float top = std::max(y0, 0.0f);
  if (!f.saved) {
    f.saved = true;
    f.savedX = x0;
    f.savedY = top;
    g.m.saveRect(x0, top, x0 + 15, y0 + 15, f.background);
  }
  g.m.restoreRect(f.savedX, f.savedY, f.background);
  // Saved before drawing, so the buffer never holds the figure itself.
  f.savedX = x0;
  f.savedY = top;
  g.m.saveRect(x0, top, x0 + 15, y0 + 15, f.background);
  f.legPhase += 0.5f;
  if (f.legPhase == 4) f.legPhase = 0;
  drawFigure(g.m, x0, y0, f.legPhase);
}

}  // namespace hoplark
