/*
 * Sums the results of soak games into one running tally and turns it into a text report. Each call
 * of add folds in one game and nothing is reset, so summary shows the totals so far.
 */
#include "support/soak_tally.h"

#include <iomanip>
#include <sstream>

namespace hoplark::testing {

void SoakTally::add(const SoakGameResult& game) {
  ++games;
  if (game.ending) {
    // The ending's numeric value is the slot that count reads back, so every ending must stay
    // below kEndings.
    ++endings[static_cast<std::size_t>(*game.ending)];
  } else {
    ++unended;
  }
  if (game.leftAtLimit) ++leftAtLimit;
  if (game.recordSet) ++recordsSet;
  // An hour is 3.6e9 microseconds: 1,800,000,000 model microseconds add 0.5.
  modelHours += static_cast<double>(game.modelMicros) / 3.6e9;
  levelsCleared += game.levelsCleared;
  levelsSkipped += game.levelsSkipped;
  livesLost += game.livesLost;
  checks += game.checks;
  restChecks += game.restChecks;
  playKeys += game.playKeys;
  for (const std::string& finding : game.findings) {
    // The seed and profile go in front because findings of all games share one list.
    findings.push_back("seed " + std::to_string(game.seed) + " (" +
                       std::string(profileName(game.profile)) + "): " + finding);
  }
}

std::string SoakTally::summary() const {
  std::ostringstream out;
  out << "games played: " << games << "\n"
      << "model hours: " << std::fixed << std::setprecision(2) << modelHours << "\n"
      << "endings: won " << count(Ending::Won) << ", game over " << count(Ending::GameOver)
      << ", quit " << count(Ending::Quit) << " (" << leftAtLimit << " at the time limit)"
      << ", none " << unended << "\n"
      << "levels: " << levelsCleared << " cleared of every item, " << levelsSkipped
      << " skipped with N; lives lost: " << livesLost << "; records set: " << recordsSet << "\n"
      << "state checks: " << checks << " (" << restChecks
      << " of them at rest, at polls of the play loop's key wait); play keys pressed: " << playKeys
      << "\n"
      << "findings: " << findings.size() << "\n";
  for (const std::string& finding : findings) out << "  " << finding << "\n";
  return out.str();
}

}  // namespace hoplark::testing
