#pragma once
// The soak's player: seeded random keys for every screen of a game. At the play loop it presses
// the accepted keys by a table of weights that depends on its temperament, now and then a key
// the game ignores or an Esc that the trap swallows; at the speed prompt a speed (sometimes one
// the prompt refuses), at a record prompt a name, at the other screens any key. The router
// follows the known level-1 route first, so that whole levels get cleared.

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/game_state.h"
#include "machine/pc_key.h"

namespace hoplark::testing {

enum class SoakProfile {
  Wanderer,  // walks, climbs and jumps; never skips a level and never quits
  Skipper,   // also presses "N" now and then, so levels are done and games are won
  Quitter,   // also presses Esc with NumLock on now and then
  Router,    // the level-1 route with the timing it needs, then a skipper
};
inline constexpr int kSoakProfiles = 4;
std::string_view profileName(SoakProfile profile);

// A key and the NumLock state it is pressed under (every other lock and shift is off).
struct SoakKey {
  PcKey key;
  bool numLock = false;
};

// A key for the play loop and how long the player stands at the key wait before pressing it.
struct SoakPress {
  SoakKey key;
  std::int64_t pauseMicros = 0;
};

class SoakPlayer {
 public:
  SoakPlayer(std::uint32_t seed, SoakProfile profile);

  SoakProfile profile() const { return profile_; }
  // While on the route every key, from the title on, comes a tenth of a second after the last.
  bool onRoute() const { return onRoute_; }
  std::int64_t gapMicros() const;

  SoakPress playKey(const GameState& s);
  // A key typed ahead while the game is busy, or nothing; never on the route.
  std::optional<SoakKey> typeAhead();
  // The keys of a line typed at the speed prompt or at the name prompt, ended with Enter.
  std::vector<SoakKey> speedLine();
  std::vector<SoakKey> nameLine();
  // A key for the title, record and won screens.
  SoakKey anyKey();
  // From now on the play loop gets Esc with NumLock on.
  void leave() { leaving_ = true; }

  // A number in [0, 1) from the player's own generator.
  double unit();

 private:
  SoakKey moveKey(const std::string& digit);
  SoakKey ignoredKey();
  std::int64_t pause();
  void checkRoute(const GameState& s);

  std::mt19937 random_;
  SoakProfile profile_;
  bool onRoute_;
  std::string route_;
  std::size_t routeNext_ = 0;
  std::optional<int> routeCursor_;  // the level-data cursor of level 1, seen at its first key
  std::string lastDirection_;
  bool leaving_ = false;
};

// Picks an index by weight, with u in [0, 1).
std::size_t pickWeighted(const std::vector<double>& weights, double u);

}  // namespace hoplark::testing
