#pragma once
// The window host for the program. Where the build makes it a module of its own
// (HOPLARK_WINDOW_MODULE), it is loaded only when a window is asked for, and only from beside
// the program's own file: so a headless run, --help and --version load no display or sound
// library, and nothing from outside (the current folder, the environment) can choose what code
// runs. Elsewhere it is linked into the program and called directly.

#include "hosts/sdl/window_entry.h"

namespace hoplark {

// The window host opened on these options; the reason (the module's included) when none opens.
WindowOpened openWindow(SdlHostOptions options);

}  // namespace hoplark
