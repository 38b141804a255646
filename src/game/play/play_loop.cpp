#include "game/play/play_loop.h"

#include "game/play/items.h"
#include "game/play/play_pass.h"

namespace hoplark {

PlayOutcome playLoop(Game& g) {
  // No jump or rope ride carries over into a new level or a new life.
  g.s.jumpState = 0;
  for (;;) {
    if (const auto outcome = playPass(g)) {
      if (*outcome == PlayOutcome::LevelDone) completeLevel(g);
      return *outcome;
    }
  }
}

}  // namespace hoplark
