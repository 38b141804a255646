#pragma once
// Where the program opens the window host: one function, and the same one under the name the
// window module exports (src/window_module.cpp finds it there), so that the program calls into
// a module exactly as into its own code.

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window_host.h"

namespace hoplark {

// Opens the window (and, on a thread of its own, the audio device); the reason when none opens.
WindowOpened openWindowHost(SdlHostOptions options);

// The module's one entry: openWindowHost on the options, into `opened`.
using WindowEntry = void (*)(SdlHostOptions* options, WindowOpened* opened);
inline constexpr const char* kWindowEntryName = "hoplark_open_window";

}  // namespace hoplark

extern "C" void hoplark_open_window(hoplark::SdlHostOptions* options,
                                    hoplark::WindowOpened* opened);
