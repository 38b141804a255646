#pragma once
// The host without devices: model time runs as fast as the code does, keys come from a script.

#include <cstdint>
#include <optional>

#include "app/script_player.h"
#include "machine/host.h"

namespace hoplark {

class WavWriter;

struct HeadlessOptions {
  KeyScript script;
  // Once the script is used up, a key wait longer than this ends the run with status 3.
  double idleExitSeconds = 30;
  WavWriter* wav = nullptr;  // receives the speaker's samples when set
};

class HeadlessHost : public Host {
 public:
  explicit HeadlessHost(HeadlessOptions options);
  void sync(MachinePort& machine, SyncPoint point) override;
  std::int64_t deadline() const override;
  std::int64_t pollDeadline() const override;
  std::int64_t idleUntil(MachinePort& machine) override;
  void audio(std::span<const std::int16_t> samples) override;

 private:
  HeadlessOptions options_;
  ScriptPlayer player_;
  std::int64_t idleLimit_;  // in model microseconds
  std::optional<std::int64_t> keyWaitSince_;
};

}  // namespace hoplark
