#include "game/flow/instructions_screen.h"

#include <string_view>

#include "game/core/text_helpers.h"
#include "game/play/spark_pace.h"
#include "machine/machine.h"
#include "machine/rounding.h"

namespace hoplark {

namespace {

// Rows 8 to 12: the keypad digits at the left, the advice running beside them.
constexpr std::string_view kMovementLines[] = {
    " 7   8   9     Make sure your numlock",   //
    "               key is ON.  Use 7, 8, ",   //
    " 4       6     and 9 to jump left, up,",  //
    "               or right.",                //
    "     2    ",
};

// Reads speeds until one gives a pacing. An answer too large for the pacing is refused like an
// unreadable number and asked again on the next row.
Pacing askSpeed(Game& g) {
  for (;;) {
    if (const auto pacing = pacingFor(g.m.readNumber())) return *pacing;
    g.m.printText("Redo from start", true);
  }
}

}  // namespace

std::optional<Pacing> pacingFor(float speed) {
  const float stepDelay = speed * kStepDelayPerSpeed;
  const auto delay = roundToInt32(stepDelay);
  if (!delay) return std::nullopt;
  const float divider = static_cast<float>(*delay / kDelayPerDividerCount);
  return Pacing{stepDelay, divider == 0 ? kDividerForShortDelays : divider};
}

void instructionsScreen(Game& g) {
  g.m.clearScreen();
  g.m.setTextColour(3);
  centerText(g, 2, "Hoplark");
  centerText(g, 4, "By Tavrin");
  g.m.setCursor(6);
  g.m.endLine();
  g.m.setTextColour(5);
  g.m.printText(" Movement:", true);
  g.m.setTextColour(14);
  for (std::string_view line : kMovementLines) g.m.printText(line, true);
  g.m.setCursor(19);
  g.m.setTextColour(2);
  g.m.printText("Choose a speed for Hoplark,", true);
  g.m.printText("from 0 (fast) to 15 (slow):");
  g.s.pacing = askSpeed(g);
}

}  // namespace hoplark
