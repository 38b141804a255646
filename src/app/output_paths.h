#pragma once
// The files a run is told to write, checked before the game starts so that a run that cannot
// keep them is refused at once: each must be a file the run may replace (not a folder, a device,
// a FIFO or a link to nothing), and no two of them, nor one of them and the key script read, may
// be the same file by any name (the same path, a link, a hard link).

#include <optional>
#include <string>

#include "app/options.h"

namespace hoplark {

// Nothing, or the message that refuses the command line.
std::optional<std::string> outputPathsProblem(const Options& options);

}  // namespace hoplark
