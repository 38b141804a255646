#pragma once
// The soak's host: no devices and model time flat out, like the headless host, but its keys
// come from a SoakPlayer that looks at the screen to know where the game is, and at every moment
// the Machine hands over it lets a SoakWatch check the game's state.

#include <cstdint>
#include <deque>
#include <string_view>

#include "game/core/game_state.h"
#include "machine/host.h"
#include "support/soak_player.h"
#include "support/soak_watch.h"

namespace hoplark::testing {

struct SoakLimits {
  // Past this model time the player leaves with Esc at the next key wait of the play loop.
  std::int64_t leaveAfterMicros = 60LL * 60 * 1000000;
  // Past this one the game has not ended as it should: a finding, and the run stops.
  std::int64_t stopAfterMicros = 90LL * 60 * 1000000;
};

// Text row `row` (from 1) of a screen's text dump.
std::string_view textRow(std::string_view dump, int row);

// The exit status of a game the host stopped at its time limit.
inline constexpr int kSoakStopped = 90;

class SoakHost : public Host {
 public:
  SoakHost(SoakPlayer& player, SoakWatch& watch, SoakLimits limits);
  // The state to watch; set once the Game exists.
  void attach(const GameState& s) { state_ = &s; }
  void sync(MachinePort& machine, SyncPoint point) override;

  bool sawWonScreen() const { return sawWon_; }
  bool sawNamePrompt() const { return sawNamePrompt_; }
  bool leftAtLimit() const { return leftAtLimit_; }
  std::int64_t playKeys() const { return playKeys_; }

 private:
  void keyWait(MachinePort& machine, bool playing);
  void planScreenKeys(const MachinePort& machine);
  void press(MachinePort& machine, const SoakKey& key);
  void checkLimits(const MachinePort& machine, bool playing);

  SoakPlayer& player_;
  SoakWatch& watch_;
  SoakLimits limits_;
  const GameState* state_ = nullptr;
  std::deque<SoakKey> queued_;
  bool queuedForPlay_ = false;
  std::int64_t dueAt_ = 0;
  std::int64_t lastPress_ = 0;
  bool sawWon_ = false, sawNamePrompt_ = false, leftAtLimit_ = false;
  std::int64_t playKeys_ = 0;
};

}  // namespace hoplark::testing
