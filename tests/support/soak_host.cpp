/*
 * Feeds one game its keys from the Machine's sync points. Once a state is attached, a sync first
 * lets the watch check it, then applies the time limits, and last may press a key. Keys for an
 * empty key wait are planned into queued_ and pressed one at a time when dueAt_ is reached, while
 * keys typed ahead during play go straight to the keyboard.
 */
#include "support/soak_host.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine_port.h"

namespace hoplark::testing {

namespace {

constexpr std::string_view kWonText = "*** YOU WON ***";
constexpr std::string_view kSpeedPrompt = "Choose a speed";
constexpr std::string_view kNamePrompt = "Please enter your name:";

}  // namespace

// A dump with fewer rows gives an empty view. The result points into the dump, which must outlive
// it.
std::string_view textRow(std::string_view dump, int row) {
  for (int r = 1; r < row; ++r) {
    const std::size_t end = dump.find('\n');
    if (end == std::string_view::npos) return {};
    dump.remove_prefix(end + 1);
  }
  return dump.substr(0, dump.find('\n'));
}

SoakHost::SoakHost(SoakPlayer& player, SoakWatch& watch, SoakLimits limits)
    : player_(player), watch_(watch), limits_(limits) {}

void SoakHost::sync(MachinePort& machine, SyncPoint point) {
  if (!state_) return;
  // The countdown runs from the first level start until a game over or a won game; only the play
  // loop waits for keys while it runs.
  const bool playing = machine.periodicEventEnabled();
  const bool idle = point == SyncPoint::KeyWait && machine.keyboard().empty();
  watch_.observe(machine.now(), *state_, playing, playing && point == SyncPoint::KeyWait);
  checkLimits(machine, playing);
  if (idle) {
    keyWait(machine, playing);
  } else if (playing && point != SyncPoint::KeyWait) {
    if (const auto key = player_.typeAhead()) press(machine, *key);
  }
}

void SoakHost::checkLimits(const MachinePort& machine, bool playing) {
  if (playing && !leftAtLimit_ && machine.now() >= limits_.leaveAfterMicros) {
    leftAtLimit_ = true;
    player_.leave();
    // A key already planned, perhaps with a long pause, would otherwise come before the Esc.
    queued_.clear();
  }
  if (machine.now() >= limits_.stopAfterMicros) {
    std::ostringstream out;
    out << "the game had not ended after " << limits_.stopAfterMicros / 60000000
        << " model minutes";
    watch_.fail(machine.now(), out.str());
    throw ProgramEnd{kSoakStopped};
  }
}

void SoakHost::keyWait(MachinePort& machine, bool playing) {
  // Keys planned for a screen must not reach the play loop, nor the reverse, so a change of phase
  // drops them.
  if (!queued_.empty() && queuedForPlay_ != playing) queued_.clear();
  if (queued_.empty()) {
    queuedForPlay_ = playing;
    std::int64_t pause = 0;
    if (playing) {
      const SoakPress next = player_.playKey(*state_);
      queued_.push_back(next.key);
      pause = next.pauseMicros;
      ++playKeys_;
    } else {
      planScreenKeys(machine);
    }
    // The later of the player's pause and the gap since the last press decides: with a gap of
    // 100000, a last press at 4950000 and no pause, a wait at 5000000 is due at 5050000.
    dueAt_ = std::max(machine.now() + pause, lastPress_ + player_.gapMicros());
  }
  if (machine.now() < dueAt_) return;
  press(machine, queued_.front());
  queued_.pop_front();
  dueAt_ = lastPress_ + player_.gapMicros();
}

// Outside the play loop the screen tells where the game waits: the speed prompt, a name prompt
// under the cursor, or a screen that any key ends.
void SoakHost::planScreenKeys(const MachinePort& machine) {
  const Screen& screen = machine.screen();
  const std::string dump = screen.textDump();
  // Kept once seen, since a later screen can replace the text before the ending is judged.
  if (dump.find(kWonText) != std::string::npos) sawWon_ = true;
  std::vector<SoakKey> keys;
  if (dump.find(kSpeedPrompt) != std::string::npos) {
    keys = player_.speedLine();
  } else if (textRow(dump, screen.cursorRow()).starts_with(kNamePrompt)) {
    sawNamePrompt_ = true;
    keys = player_.nameLine();
  } else {
    keys = {player_.anyKey()};
  }
  queued_.assign(keys.begin(), keys.end());
}

void SoakHost::press(MachinePort& machine, const SoakKey& key) {
  ShiftState state;
  state.numLock = key.numLock;
  if (const auto press = keyPressFor(key.key, state)) machine.keyboard().press(*press);
  lastPress_ = machine.now();
}

}  // namespace hoplark::testing
