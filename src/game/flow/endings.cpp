/*
 * Three ways out of the program, each ending in quitGame, so none hands a next step back. A lost
 * or won game shows the high scores first; a quit skips them.
 */
#include "game/flow/endings.h"

#include <string_view>

#include "game/core/text_helpers.h"
#include "game/effects/display_effects.h"
#include "game/effects/tune_catalogue.h"
#include "game/score/high_scores.h"
#include "machine/machine.h"

namespace hoplark {

namespace {

constexpr std::string_view kWonText = "*** YOU WON ***";
// A smiling face (character 2) at each end of the farewell.
constexpr std::string_view kFarewell = "\x02 Buh-Bye! \x02";

}  // namespace

void gameOver(Game& g) {
  // Stopped first, so that the bonus countdown cannot fire during the flash and the tunes.
  g.m.disablePeriodicEvent();
  g.m.playMusic(sounds::gameOverTune);
  gameOverFlash(g);
  // The flash leaves colour 2 dark red.
  resetColours(g);
  g.m.playMusic(sounds::gameOverCodaFirst);
  g.m.playMusic(sounds::gameOverCodaSecond);
  showHighScores(g);
  g.m.quitGame();
}

void gameWon(Game& g) {
  g.m.disablePeriodicEvent();
  g.m.clearScreen();
  g.m.setTextColour(15);
  // Without this a key typed ahead could end the wait below at once.
  drainKeys(g, 15);
  centerText(g, 12, kWonText);
  waitForKey(g);
  showHighScores(g);
  g.m.quitGame();
}

void gameQuit(Game& g) {
  g.m.clearScreen();
  g.m.setTextColour(14);
  centerText(g, 12, kFarewell);
  g.m.quitGame();
}

}  // namespace hoplark
