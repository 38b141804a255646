#include "game/flow/start_up.h"

#include <string_view>

#include "game/score/score_file.h"
#include "game/score/status_line.h"
#include "machine/machine.h"

namespace hoplark {

namespace {

constexpr int kEscTrap = 15;
// The trap's key definition: shift-state byte 0 (no Shift, Ctrl, Alt, NumLock or CapsLock),
// then scan code 1, Esc.
constexpr std::string_view kEscDefinition{"\x00\x01", 2};
constexpr float kBonusPeriodSeconds = 10;

}  // namespace

void startUp(Game& g) {
  g.m.seedRandom(g.m.secondsSinceMidnight());
  g.m.defineKeyTrap(kEscTrap, kEscDefinition);
  g.m.definePeriodicEvent(kBonusPeriodSeconds, [&g] { bonusTick(g); });
  // The bonus countdown starts only once a level has been drawn.
  g.m.disablePeriodicEvent();
  // Esc with no lock or shift active is swallowed; only a deliberate Esc reaches the game.
  g.m.enableKeyTrap(kEscTrap);
  g.s.lives = 6;
  g.s.stepClickOn = true;
  g.s.keyRight = "6";
  g.s.keyLeft = "4";
  g.s.keyUp = "8";
  g.s.keyDown = "2";
  g.s.scoreFileName = kScoreFileName;
  g.m.openScreen();
}

}  // namespace hoplark
