#pragma once
// The soak's checks of the game's state, made at every moment the Machine hands to the host:
// the figure's cell within the grid and its box on the screen, items taken never above the
// items counted, at most 6 lives and never more than before, a bonus in hundreds from 0 to 1000,
// a score that grows only when a level is done and then by the items taken and the bonus. It
// also counts what happened: levels cleared and skipped, lives lost, key waits of the play loop.

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/game_state.h"

namespace hoplark::testing {

// The rules on one state that break; `atRest` at the play loop's key wait, where the figure
// stands on its cell and its whole box is on the screen. Empty when all hold.
std::vector<std::string> stateFaults(const GameState& s, bool levelDrawn, bool atRest);

class SoakWatch {
 public:
  static constexpr std::size_t kMaxFindings = 8;

  // `playing`: a level has been drawn in this game (the bonus countdown was enabled);
  // `atPlayWait`: the play loop waits for a key.
  void observe(std::int64_t now, const GameState& s, bool playing, bool atPlayWait);
  void fail(std::int64_t now, const std::string& what);

  const std::vector<std::string>& findings() const { return findings_; }
  int levelsCleared() const { return cleared_; }
  int levelsSkipped() const { return skipped_; }
  int livesLost() const { return livesLost_; }
  std::int64_t checks() const { return checks_; }
  std::int64_t restChecks() const { return restChecks_; }

 private:
  void levelRead(std::int64_t now, const GameState& s);
  void scoreChanged(std::int64_t now, const GameState& s);

  std::vector<std::string> findings_;
  bool levelDrawn_ = false;
  bool started_ = false;
  float lives_ = 0, score_ = 0;
  int cursor_ = 0;
  int cleared_ = 0, skipped_ = 0, livesLost_ = 0;
  std::int64_t checks_ = 0, restChecks_ = 0;
};

}  // namespace hoplark::testing
