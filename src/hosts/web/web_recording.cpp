/*
 * Starts a key script from the configuration; an absent seed becomes 0.
 */
#include "hosts/web/web_recording.h"

namespace hoplark {

KeyScriptWriter pageRecording(const MachineConfig& config) {
  return KeyScriptWriter(config.seed.value_or(0), config.startCentis, config.classicKeys);
}

}  // namespace hoplark
