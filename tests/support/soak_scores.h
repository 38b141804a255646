#pragma once
// SCORES.DAT for a soak game: a table to start from, drawn from the seed (none, the blank one,
// or fifteen entries with names of every kind the name prompt can give), and the read-back
// afterwards: nothing unreadable, the table the game wrote when a record was set, otherwise the
// file as it was.

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game/core/game_state.h"

namespace hoplark::testing {

// Removes everything in `folder`.
void clearFolder(const std::filesystem::path& folder);

// Empties `folder` and writes the starting table there, if any; returns the file's bytes.
std::optional<std::string> prepareScores(const std::filesystem::path& folder, std::mt19937& random);

// What is wrong with SCORES.DAT after a game; `written` is the table a game that set a record
// wrote, `before` the bytes it started from.
std::vector<std::string> scoreFileFaults(const std::filesystem::path& folder,
                                         const HighScoreTable* written,
                                         const std::optional<std::string>& before);

}  // namespace hoplark::testing
