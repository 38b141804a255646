#pragma once
// One soak game: from a seed, a temperament, a record table in SCORES.DAT (or none), a start
// time and a generator seed for the Machine; the whole game from start-up to its ending under a
// SoakHost; then the ending told apart, and SCORES.DAT read back.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/soak_host.h"
#include "support/soak_player.h"

namespace hoplark::testing {

enum class Ending { Won, GameOver, Quit };
inline constexpr int kEndings = 3;
std::string_view endingName(Ending ending);

struct SoakOptions {
  std::optional<SoakProfile> profile;  // otherwise drawn from the seed
  SoakLimits limits;
};

struct SoakGameResult {
  std::uint32_t seed = 0;
  SoakProfile profile = SoakProfile::Wanderer;
  std::optional<Ending> ending;  // none when the game did not end in one of the three
  bool leftAtLimit = false;
  bool recordSet = false;   // the name prompt came
  bool exactRoute = false;  // a router's game on the route's own seed and time
  std::int64_t modelMicros = 0;
  int levelsCleared = 0, levelsSkipped = 0, livesLost = 0;
  std::int64_t checks = 0, restChecks = 0, playKeys = 0;
  float score = 0;
  std::vector<std::string> findings;
};

// Plays one game in `folder`, whose files it replaces.
SoakGameResult playSoakGame(std::uint32_t seed, const std::filesystem::path& folder,
                            const SoakOptions& options = {});

}  // namespace hoplark::testing
