#pragma once
// Everything a run writes besides the score file and the settings: the WAV file and the
// recording as the game goes, the screenshot and the text dump at its end. Each replaces its
// file whole, so a run that fails or is killed leaves what stood there as it was.

#include <optional>

#include "app/key_script.h"
#include "app/key_script_writer.h"
#include "app/messages.h"
#include "app/options.h"
#include "app/wav_file.h"
#include "machine/machine.h"
#include "machine/machine_port.h"
#include "platform/file_replacement.h"

namespace hoplark {

struct Outputs {
  WavWriter wav;
  bool wavOpen = false;
  FileReplacement recordFile;
  std::optional<KeyScriptWriter> recorder;
};

// Opens the files written as the game goes, before it starts, so that a file that cannot be
// written is known at once and not after a whole game; false (said to `messages`) when one
// cannot be created.
bool openOutputs(const Options& options, Outputs& out, const Messages& messages);

// Writes the dumps the options asked for and closes the rest; false (each failure said) when any
// of them failed.
bool writeDumps(const Options& options, MachinePort& machine, Outputs& out,
                const Messages& messages);

}  // namespace hoplark
