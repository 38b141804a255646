#include "game/play/figure.h"

#include "game/effects/tune_catalogue.h"
#include "game/play/figure_drawing.h"
#include "game/play/spark.h"
#include "machine/machine.h"

namespace hoplark {

void drawPlayer(Game& g, float px, float py) {
  drawFigureAt(g, px, py);
  // The spark moves once per figure step, without the key wait's divider.
  sparkTick(g, SparkDivider::Skipped);
  if (g.s.stepClickOn) g.m.playTone(sounds::stepClick.hz, sounds::stepClick.ticks);
}

}  // namespace hoplark
