/*
 * Runs a single pass of play and tells the caller whether the loop ends. The key travels in
 * lastKey from the wait to the end tests, and jumpState decides whether a key is read at all. The
 * spark can take a life while the wait polls, which ends the pass before the move.
 */
#include "game/play/play_pass.h"

#include "game/core/text_helpers.h"
#include "game/play/jump.h"
#include "game/play/moves.h"
#include "game/play/settle.h"
#include "game/play/spark.h"
#include "machine/machine.h"

namespace hoplark {

bool isAcceptedKey(const GameState& s, std::string_view key) {
  if (key.size() != 1) return false;
  return key == s.keyRight || key == s.keyLeft || key == s.keyUp || key == s.keyDown ||
         key == kJumpLeftKey || key == kJumpRightKey || key == kLevelDoneKey || key == kQuitKey;
}

bool waitForMoveKey(Game& g) {
  GameState& s = g.s;
  drainKeys(g, 5);
  for (;;) {
    s.lastKey = g.m.pollKey(true);
    sparkTick(g, SparkDivider::Applied);
    if (s.lifeLost) {
      s.lastKey.clear();
      return false;
    }
    if (isAcceptedKey(s, s.lastKey)) return true;
  }
}

std::optional<PlayOutcome> checkPassEnd(Game& g) {
  const GameState& s = g.s;
  // Tested before lifeLost, so having taken the last item wins over a life lost by then.
  if (s.level.itemsTaken == s.level.itemsTotal) return PlayOutcome::LevelDone;
  if (s.lastKey == kLevelDoneKey) return PlayOutcome::LevelDone;
  if (s.lifeLost) return PlayOutcome::LifeLost;
  if (s.lastKey == kQuitKey) return PlayOutcome::Quit;
  return std::nullopt;
}

std::optional<PlayOutcome> playPass(Game& g) {
  GameState& s = g.s;
  // A pass that skips the wait must not see the previous key.
  s.lastKey.clear();
  s.stepClickOn = true;
  // A jump or rope ride under way reads no key.
  if (s.jumpState == 0 && !waitForMoveKey(g)) return PlayOutcome::LifeLost;
  if (s.jumpState == 2) s.jumpState = 0;
  runMoveForKey(g);
  if (settleFigure(g)) return PlayOutcome::LifeLost;
  jumpDescent(g);
  jumpStart(g);
  return checkPassEnd(g);
}

}  // namespace hoplark
