#include "hosts/web/web_recording.h"

#include <bit>
#include <cstdint>

#include "machine/machine_port.h"

namespace hoplark {

namespace {

// The seed the game draws from its clock at start-up.
std::uint32_t clockSeed(std::int64_t startCentis) {
  struct StillHost : Host {
    void sync(MachinePort&, SyncPoint) override {}
  } host;
  MachineConfig config;
  config.startCentis = startCentis;
  return std::bit_cast<std::uint32_t>(MachinePort(host, config).secondsSinceMidnight());
}

}  // namespace

KeyScriptWriter pageRecording(MachineConfig& config) {
  if (!config.seed) config.seed = clockSeed(config.startCentis);
  return KeyScriptWriter(*config.seed, config.startCentis, config.classicKeys);
}

}  // namespace hoplark
