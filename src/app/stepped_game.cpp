#include "app/stepped_game.h"

#include <algorithm>
#include <utility>

#include "machine/machine_port.h"

namespace hoplark {

SteppedGame::SteppedGame(Host& frontEnd, Body body)
    : relay_(*this, frontEnd), body_(std::move(body)) {}

SteppedGame::~SteppedGame() {
  if (!thread_.joinable()) return;  // never started, or ended and joined already
  stopping_ = true;
  resumeGame();
  thread_.join();
}

std::optional<GameEnd> SteppedGame::runUntil(std::int64_t until) {
  if (!end_ && !fault_) {
    until_ = std::max(until_, until);
    resumeGame();
    if (thread_.joinable() && (end_ || fault_)) thread_.join();
  }
  if (fault_) std::rethrow_exception(fault_);
  return end_;
}

std::optional<GameEnd> SteppedGame::runFor(std::int64_t micros) {
  const std::int64_t left = Host::kNever - until_;
  return runUntil(micros >= left ? Host::kNever : until_ + micros);
}

void SteppedGame::play() {
  std::optional<GameEnd> end;
  std::exception_ptr fault;
  try {
    end = endOf([this] { return body_(relay_); });
  } catch (...) {
    fault = std::current_exception();
  }
  // The body's Machine is gone with its stack.
  machine_ = nullptr;
  end_ = std::move(end);
  fault_ = std::move(fault);
  giveTurn(false);
}

// The game's thread starts at the first hand-over to the game.
void SteppedGame::resumeGame() {
  giveTurn(true);
  if (!thread_.joinable()) thread_ = std::thread([this] { play(); });
  awaitTurn(false);
}

// A game given up ends as a host ends it (the window closed): files closed, the last picture
// shown, the speaker silenced, then ProgramEnd through the game's stack.
void SteppedGame::yieldToCaller(MachinePort& machine) {
  if (!stopping_) {
    machine_ = &machine;
    giveTurn(false);
    awaitTurn(true);
  }
  if (stopping_) machine.endProgram(kExitEnded);
}

// One mutex and one condition: whoever holds the turn runs, the other waits for it to change.
// The side woken is told once the lock is free, so that it need not wait for the lock again.
void SteppedGame::giveTurn(bool toGame) {
  {
    const std::lock_guard lock(mutex_);
    gameTurn_ = toGame;
  }
  turnChanged_.notify_one();
}

void SteppedGame::awaitTurn(bool game) {
  std::unique_lock lock(mutex_);
  turnChanged_.wait(lock, [this, game] { return gameTurn_ == game; });
}

// Every reach of the host goes on to the front end first; the turn goes back to the caller at
// the first reach at or past the grant, so no reach is added to those the game makes anyway. A
// game being given up has nothing more to hand the front end at a reach.
void SteppedGame::Relay::sync(MachinePort& machine, SyncPoint point) {
  if (!stepped_.stopping_) frontEnd_.sync(machine, point);
  while (stepped_.stopping_ || machine.now() >= stepped_.until_) stepped_.yieldToCaller(machine);
}

// A key wait passes its idle polls at once only up to the grant, so that the game comes back at
// the grant's end rather than far past it.
std::int64_t SteppedGame::Relay::idleUntil(MachinePort& machine) {
  return std::min(frontEnd_.idleUntil(machine), stepped_.until_);
}

}  // namespace hoplark
