#pragma once
// The Machine as its host and the tests hold it: the model PC's devices, its clock and its
// frames, and the waits and hand-overs a host drives. The game never sees this side: it is handed
// the Machine (machine.h) and reaches the PC through the game's statements alone.

#include <cstdint>
#include <utility>

#include "machine/host.h"
#include "machine/machine.h"

namespace hoplark {

class MachinePort final : public Machine {
 public:
  explicit MachinePort(Host& host, MachineConfig config = {})
      : Machine(host, std::move(config), *this) {}
  MachinePort(const MachinePort&) = delete;
  MachinePort& operator=(const MachinePort&) = delete;

  std::int64_t now() const { return now_; }
  const MachineConfig& config() const { return config_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Speaker& speaker() { return speaker_; }
  Keyboard& keyboard() { return keyboard_; }
  const Keyboard& keyboard() const { return keyboard_; }
  bool displayRestored() const { return displayRestored_; }
  // Whether the game is in line input (the speed, a name): a host then hands on keys as typed.
  bool readingLine() const { return lineInput_ != LineInput::None; }
  // Which line it reads: a number or a text.
  LineInput lineInput() const { return lineInput_; }
  // Frames presented so far and the model time of the next frame boundary.
  std::int64_t framesPresented() const { return framesPresented_; }
  std::int64_t nextFrameTime() const { return nextFrameTime_; }
  // The model time of frame `frame`'s boundary, where a front end that steps the game by frames
  // grants it time to.
  using Machine::frameTime;

  using Machine::flushAudio;
  using Machine::presentIfChanged;
  using Machine::waitUntil;
};

}  // namespace hoplark
