#pragma once
// Everything a run writes besides the score file and the settings: the WAV file and the
// recording as the game goes, the screenshot and the text dump at its end. Each replaces its
// file whole, so a run that fails or is killed leaves what stood there as it was.

#include <optional>

#include "platform/file_replacement.h"
#include "platform/key_script.h"
#include "platform/machine.h"
#include "platform/options.h"
#include "platform/wav_file.h"

namespace hoplark {

struct Outputs {
  WavWriter wav;
  bool wavOpen = false;
  FileReplacement recordFile;
  std::optional<KeyScriptWriter> recorder;
};

// Opens the files written as the game goes, before it starts, so that a file that cannot be
// written is known at once and not after a whole game; false (said on stderr) when one cannot
// be created.
bool openOutputs(const Options& options, Outputs& out);

// Writes the dumps the options asked for and closes the rest; false when any of them failed.
bool writeDumps(const Options& options, Machine& machine, Outputs& out);

}  // namespace hoplark
