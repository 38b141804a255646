#pragma once
// The game stepped by frames, for a front end that calls the game once a frame (an emulator
// front end's frame call) rather than being called from inside it.
//
// The game owns its call stack: the Machine calls its host from deep inside the game's loops.
// So the game runs on a stack of its own, a thread of its own, and the two sides take strict
// turns: while the game runs the caller waits in runUntil, and while the caller runs the game
// waits inside the host's sync. Only one of them ever runs, so the Machine and the front end's
// Host need no locks, and the game plays exactly as it would on the caller's stack.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include "machine/host.h"
#include "machine/program_end.h"

namespace hoplark {

class MachinePort;

class SteppedGame {
 public:
  // Makes the Machine on the Host it is given and plays the game to its end, as a program's
  // entry does (playToEnd); it runs on the game's own stack.
  using Body = std::function<GameEnd(Host&)>;

  // The game starts at the first runUntil. Every call the game makes of its host goes on to
  // `frontEnd` as it comes, on the game's thread while the caller waits in runUntil.
  SteppedGame(Host& frontEnd, Body body);
  // An unfinished game is ended: where it waits in its host's sync, the Machine ends the program
  // as a host ends it, so the game's stack unwinds as at any end (files closed, the body's last
  // steps run), and its thread is joined.
  ~SteppedGame();
  SteppedGame(const SteppedGame&) = delete;
  SteppedGame& operator=(const SteppedGame&) = delete;

  // Runs the game until it reaches its host at or past model time `until`; how it ended, or
  // nothing while it goes on. The host is reached at least at every frame boundary, so the game
  // stops less than a frame past `until`; a time already passed returns at once. ProgramEnd
  // and FatalError are how the game ends; any other exception out of the body is rethrown here.
  // Called by the front end between frames, never from inside its Host.
  std::optional<GameEnd> runUntil(std::int64_t until);
  // Grants `micros` more of model time, counted from the furthest grant so far rather than from
  // where the game stopped, so that the grants add up to the model time played.
  std::optional<GameEnd> runFor(std::int64_t micros);

  // The game's Machine between two calls of runUntil, for the front end to press keys on: null
  // before the game first reached its host and once it ended.
  MachinePort* machine() const { return machine_; }

 private:
  // The Host the game is given: the front end's, with the hand-back to the caller in sync.
  class Relay final : public Host {
   public:
    Relay(SteppedGame& stepped, Host& frontEnd) : stepped_(stepped), frontEnd_(frontEnd) {}
    void sync(MachinePort& machine, SyncPoint point) override;
    std::int64_t deadline() const override { return frontEnd_.deadline(); }
    std::int64_t pollDeadline() const override { return frontEnd_.pollDeadline(); }
    void present(MachinePort& machine) override { frontEnd_.present(machine); }
    void audio(std::span<const std::int16_t> samples) override { frontEnd_.audio(samples); }
    std::int64_t soundLookahead() const override { return frontEnd_.soundLookahead(); }
    void audioAhead(std::span<const std::int16_t> samples) override {
      frontEnd_.audioAhead(samples);
    }
    std::int64_t idleUntil(MachinePort& machine) override;
    void ended() override { frontEnd_.ended(); }
    void showFatal(MachinePort& machine, std::string_view message) override {
      frontEnd_.showFatal(machine, message);
    }

   private:
    SteppedGame& stepped_;
    Host& frontEnd_;
  };

  // The game's thread from start to end: the body, and how it ended.
  void play();
  // On the caller's side: the turn to the game until it gives the turn back or ends.
  void resumeGame();
  // On the game's side: the turn to the caller until runUntil is called again; the program's
  // end instead when the game is being given up.
  void yieldToCaller(MachinePort& machine);
  // The strict hand-off: the turn given to one side, and the wait for it on the other.
  void giveTurn(bool toGame);
  void awaitTurn(bool game);

  Relay relay_;
  Body body_;
  std::mutex mutex_;
  std::condition_variable turnChanged_;
  bool gameTurn_ = false;  // whose turn it is; the other side waits
  std::thread thread_;
  // Written by the caller and read by the game, each only in its own turn.
  std::int64_t until_ = 0;  // the furthest grant so far
  bool stopping_ = false;
  // Written by the game and read by the caller, each only in its own turn.
  MachinePort* machine_ = nullptr;
  std::optional<GameEnd> end_;
  std::exception_ptr fault_;
};

}  // namespace hoplark
