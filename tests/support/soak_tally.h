#pragma once
// The tally of a soak run: games, model hours, endings by kind, levels cleared and skipped,
// lives lost, checks made, and every finding with the seed that replays its game.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/soak_game.h"

namespace hoplark::testing {

struct SoakTally {
  int games = 0;
  std::array<int, kEndings> endings{};
  int unended = 0;      // games that did not end in one of the three endings
  int leftAtLimit = 0;  // quits the player made at the time limit
  double modelHours = 0;
  int levelsCleared = 0, levelsSkipped = 0, livesLost = 0, recordsSet = 0;
  std::int64_t checks = 0, restChecks = 0, playKeys = 0;
  std::vector<std::string> findings;

  void add(const SoakGameResult& game);
  int count(Ending ending) const { return endings[static_cast<std::size_t>(ending)]; }
  std::string summary() const;
};

}  // namespace hoplark::testing
