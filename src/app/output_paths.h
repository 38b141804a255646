#pragma once
// The files a run is told to write, checked before the game starts so that a run that cannot
// keep them is refused at once: each must be a file the run may replace (not a folder, a device,
// a FIFO or a link to nothing) in a folder that stands, with a name short enough for the
// temporary file written beside it; and no two of them, nor one of them and the key script
// read, the records or the settings, may be the same file by any name (the same path, a link, a
// hard link).
//
// A key script's own dumps (its `screenshot FILE` and `text FILE` lines) come from whoever wrote
// the script, so that they may only make new files in the current folder: a bare name, with no
// folder in it, where nothing stands yet (no file, no link). A script may name one file on
// several lines: each dump replaces the one it made before.

#include <filesystem>
#include <optional>
#include <string>

#include "app/key_script.h"
#include "app/options.h"

namespace hoplark {

// The game's own files, which no output may replace: the records file in the folder the run
// keeps them in, and for a window run the settings file it reads.
struct KeptFiles {
  std::filesystem::path records;                  // none: no records to keep apart
  std::optional<std::filesystem::path> settings;  // none: no settings file
};

// Nothing, or the message that refuses the run.
std::optional<std::string> outputPathsProblem(const Options& options, const KeptFiles& kept = {},
                                              const KeyScript& script = {});

}  // namespace hoplark
