#include "hosts/headless/headless_host.h"

#include <cmath>

#include "app/wav_file.h"
#include "machine/machine_port.h"

namespace hoplark {

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : options_(std::move(options)),
      player_(options_.script),
      idleLimit_(std::llround(options_.idleExitSeconds * 1e6)) {}

void HeadlessHost::sync(MachinePort& machine, SyncPoint point) {
  player_.sync(machine, point);
  if (point != SyncPoint::KeyWait || !machine.keyboard().empty() || !player_.finished()) {
    keyWaitSince_.reset();
    return;
  }
  if (!keyWaitSince_) keyWaitSince_ = machine.now();
  if (machine.now() - *keyWaitSince_ >= idleLimit_) machine.endProgram(kExitIdleLimit);
}

// Nothing comes before the script's next event, or once it is used up, before the idle limit.
std::int64_t HeadlessHost::idleUntil(MachinePort& machine) {
  if (!player_.finished()) return pollDeadline();
  return keyWaitSince_ ? *keyWaitSince_ + idleLimit_ : machine.now();
}

// Polls matter only when the script has its next event due; once it is used up, every poll
// counts towards the idle limit.
std::int64_t HeadlessHost::pollDeadline() const {
  return player_.finished() ? 0 : player_.nextAtKeyWait();
}

std::int64_t HeadlessHost::deadline() const {
  return player_.deadline();
}

void HeadlessHost::audio(std::span<const std::int16_t> samples) {
  if (options_.wav) options_.wav->append(samples);
}

}  // namespace hoplark
