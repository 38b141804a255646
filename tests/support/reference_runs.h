#pragma once
// The reference runs: the key scripts every door of the game plays to the same bytes (the
// stepped game, the libretro core, the page), each with the SCORES.DAT it starts from.

#include <array>

namespace hoplark::testing {

inline constexpr const char* kSomeRecords =
    "Ann\r\n 5000 \r\nBo\r\n 300 \r\n"
    "------------\r\n 0 \r\n------------\r\n 0 \r\n------------\r\n 0 \r\n"
    "------------\r\n 0 \r\n------------\r\n 0 \r\n------------\r\n 0 \r\n"
    "------------\r\n 0 \r\n------------\r\n 0 \r\n------------\r\n 0 \r\n"
    "------------\r\n 0 \r\n------------\r\n 0 \r\n------------\r\n 0 \r\n"
    "------------\r\n 0 \r\n";

struct Reference {
  const char* name;
  const char* script;  // from the checkout
  const char* scores;  // the SCORES.DAT the run finds, or "" for none
};

inline constexpr std::array<Reference, 6> kReferenceRuns = {{
    {"Records", "tests/web/scripts/records.keys", kSomeRecords},
    {"TitleAndLevel", "tests/web/scripts/title_and_level.keys", ""},
    {"Walk", "tests/web/scripts/walk.keys", ""},
    {"WonGame", "tests/web/scripts/won_game.keys", kSomeRecords},
    {"WholeGame", "bench/whole_game.keys", ""},
    {"Level1", "docs/level1.keys", ""},
}};

}  // namespace hoplark::testing
