/*
 * Keeps what the game hands out until it is fetched: a new picture overwrites the one before,
 * while samples pile up until they are taken.
 */
#include "hosts/libretro/retro_host.h"

#include <utility>

#include "app/fatal_message.h"
#include "machine/machine_port.h"

namespace hoplark {

RetroHost::RetroHost(PlayerInputOptions input) : input_(std::move(input), *this) {}

void RetroHost::present(MachinePort& machine) {
  if (!quiet_) show(machine.screen());
}

void RetroHost::show(const Screen& screen) {
  screen.renderRgb(picture_);
  fresh_ = true;
}

void RetroHost::audio(std::span<const std::int16_t> samples) {
  if (!quiet_) samples_.insert(samples_.end(), samples.begin(), samples.end());
}

// Passes over the quiet flag, so the message is shown even during a replay.
void RetroHost::showFatal(MachinePort& machine, std::string_view message) {
  drawFatalMessage(machine.screen(), message);
  show(machine.screen());
}

std::vector<std::int16_t> RetroHost::takeSamples() {
  return std::exchange(samples_, {});
}

}  // namespace hoplark
