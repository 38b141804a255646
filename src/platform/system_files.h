#pragma once
// The files of the system the program runs on, as the Machine's text files reach them: only
// regular files are read, and without waiting on anything else; each file is replaced whole
// (FileReplacement), and one the player made read-only is left as it is. The program hands it
// to the Machine (MachineConfig::files).

#include "machine/file_system.h"

namespace hoplark {

const FileSystem& systemFiles();

}  // namespace hoplark
