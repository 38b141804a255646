/*
 * Drives the program as a state machine: runGame calls startUp once, then feeds each Step that
 * runStep returns back into it. ReadLevel, LivesCheck and StartLevel form the level cycle, with
 * the play outcome choosing where it goes on. The loop has no exit of its own: an ending leaves it
 * through quitGame, and playToEnd reports the result as a GameEnd.
 */
#include "game/flow/sequence.h"

#include <stdexcept>

#include "game/effects/tune_catalogue.h"
#include "game/flow/endings.h"
#include "game/flow/instructions_screen.h"
#include "game/flow/level_data.h"
#include "game/flow/start_up.h"
#include "game/flow/title_screen.h"
#include "game/play/draw_level.h"
#include "game/play/figure.h"
#include "game/play/play_loop.h"
#include "game/score/high_scores.h"
#include "game/score/status_line.h"
#include "machine/machine.h"
#include "machine/program_end.h"

namespace hoplark {

namespace {

void levelRise(Game& g) {
  // (600 - 440) / 10 + 1 = 17; the 1 counts the first tone as well.
  const int tones = static_cast<int>((sounds::levelRiseLastHz - sounds::levelRiseFirstHz) /
                                     sounds::levelRiseStepHz) +
                    1;
  for (int i = 0; i < tones; ++i) {
    const float hz = sounds::levelRiseFirstHz + static_cast<float>(i) * sounds::levelRiseStepHz;
    g.m.playTone(hz, sounds::levelRiseTicks);
  }
}

// A lost life goes round ReadLevel, so the playfield already loaded is drawn again.
Step afterPlay(PlayOutcome outcome) {
  switch (outcome) {
    case PlayOutcome::LevelDone:
      return Step::ReadLevel;
    case PlayOutcome::LifeLost:
      return Step::LivesCheck;
    case PlayOutcome::Quit:
      return Step::GameQuit;
  }
  throw std::invalid_argument("unknown play outcome");
}

}  // namespace

Step livesCheck(Game& g) {
  // Two losses in one pass can leave the count below 0.
  return g.s.lives > 0 ? Step::StartLevel : Step::GameOver;
}

void startLevel(Game& g) {
  GameState& s = g.s;
  s.lifeLost = false;
  drawLevel(g);
  // Items taken before a lost life stay open in the playfield and drawLevel counts only those
  // left, so this count restarts with it.
  s.level.itemsTaken = 0;
  s.figure.col = s.level.startCol;
  s.figure.row = s.level.startRow;
  // Cells count from 1: column 5 covers x 32 to 39, and its px is 40, the right edge.
  s.figure.px = s.figure.col * 8;
  s.figure.py = s.figure.row * 8;
  levelRise(g);
  // The screen was just cleared: the figure must not paint back what it saved on the last one.
  s.figure.reset = true;
  drawPlayer(g, s.figure.px, s.figure.py);
  s.figure.reset = false;
  // Enabling an enabled event keeps its period: a restart does not give the bonus more time.
  g.m.enablePeriodicEvent();
  showStatus(g);
}

Step runStep(Game& g, Step step) {
  switch (step) {
    case Step::Title:
      titleScreen(g);
      return Step::FirstRecords;
    case Step::FirstRecords:
      showHighScores(g);
      g.m.playMusic(sounds::instructionsChime);
      return Step::Instructions;
    case Step::Instructions:
      instructionsScreen(g);
      // The stream only runs forward: practice level 3 skips two levels, and ReadLevel then meets
      // the third.
      if (g.s.practiceLevel > 1) skipLevels(g, g.s.practiceLevel - 1);
      return Step::ReadLevel;
    case Step::ReadLevel:
      return readLevel(g);
    case Step::LivesCheck:
      return livesCheck(g);
    case Step::StartLevel:
      startLevel(g);
      return afterPlay(playLoop(g));
    // The endings are noreturn, so no case here falls into the next.
    case Step::GameOver:
      gameOver(g);
    case Step::GameWon:
      gameWon(g);
    case Step::GameQuit:
      gameQuit(g);
  }
  throw std::invalid_argument("unknown step");
}

void runGame(Game& g) {
  startUp(g);
  Step step = Step::Title;
  for (;;) step = runStep(g, step);
}

GameEnd playToEnd(Game& g) {
  try {
    return endOf([&g]() -> GameEnd { runGame(g); });
  } catch (const std::exception& error) {
    return {kExitFatal, std::string("internal error: ") + error.what()};
  }
}

}  // namespace hoplark
