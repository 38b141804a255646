#pragma once
// The page records every game it plays from the player's keys, so that the player can download
// it as a key script and play it again (on the page, or with hoplark --input).

#include "app/key_script_writer.h"
#include "machine/machine.h"

namespace hoplark {

// The recording of a game played with this configuration. Its header names the seed, the start
// time and the key layout, as --record's does; the page names the seed first
// (nameSeedForRecording).
KeyScriptWriter pageRecording(const MachineConfig& config);

}  // namespace hoplark
