/*
 * Counts the edits between two words, ignoring case, and uses that count to pick the candidate
 * closest to what was typed, or none when nothing is close.
 */
#include "app/nearest_name.h"

#include <algorithm>
#include <vector>

#include "app/ascii_case.h"

namespace hoplark {

namespace {

constexpr int kNearEnough = 2;

}  // namespace

// The optimal string alignment distance, row by row.
int editDistance(std::string_view a, std::string_view b) {
  const std::string x = lowerCase(a), y = lowerCase(b);
  const std::size_t columns = y.size() + 1;
  std::vector<int> before(columns), previous(columns), row(columns);
  for (std::size_t j = 0; j < columns; ++j) previous[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= x.size(); ++i) {
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j < columns; ++j) {
      const int change = x[i - 1] == y[j - 1] ? 0 : 1;
      row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + change});
      // Two swapped neighbours cost one edit instead of two changes: "Rigth" is 1 away from
      // "Right".
      if (i > 1 && j > 1 && x[i - 1] == y[j - 2] && x[i - 2] == y[j - 1]) {
        row[j] = std::min(row[j], before[j - 2] + 1);
      }
    }
    // Moves the rows on by one: before gets the last row, previous the new one, and row the
    // oldest, to be overwritten.
    before.swap(previous);
    previous.swap(row);
  }
  return previous[y.size()];
}

std::optional<std::string_view> nearestName(std::string_view typed,
                                            std::span<const std::string_view> candidates) {
  std::optional<std::string_view> best;
  int bestDistance = kNearEnough + 1;
  for (const std::string_view candidate : candidates) {
    const int d = editDistance(typed, candidate);
    if (d < bestDistance) {
      best = candidate;
      bestDistance = d;
    }
  }
  // Distance 0 means the name was right but for case, so there is nothing to suggest; a two-letter
  // word must be within one edit, or nothing of it need remain.
  if (!best || bestDistance == 0 || bestDistance >= static_cast<int>(typed.size())) {
    return std::nullopt;
  }
  return best;
}

}  // namespace hoplark
