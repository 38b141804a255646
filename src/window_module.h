#pragma once
// The window host for the program. Where the build makes it a module of its own
// (HOPLARK_WINDOW_MODULE), it is loaded only when a window is asked for, and only from beside
// the program's own file: so a headless run, --help and --version load no display or sound
// library, and nothing from outside (the current folder, the environment) can choose what code
// runs. Elsewhere it is linked into the program and called directly.

#include <future>
#include <string>

#include "hosts/sdl/window_entry.h"

namespace hoplark {

// The window's module, loading on a thread of its own from the moment a run is known to open a
// window: its libraries (SDL brings some fifty) take several milliseconds to load, and the
// program reads its settings, records and key script meanwhile. Where the window host is linked
// in there is nothing to load.
class WindowModuleLoad {
 public:
  WindowModuleLoad();
  ~WindowModuleLoad();  // waits for a load still going
  WindowModuleLoad(const WindowModuleLoad&) = delete;
  WindowModuleLoad& operator=(const WindowModuleLoad&) = delete;

  // The window host opened on these options, once the module is loaded; the reason (the
  // module's included) when none opens.
  WindowOpened open(SdlHostOptions options);

 private:
  struct Loaded {
    WindowEntry entry = nullptr;
    std::string error;
  };
  std::future<Loaded> loading_;
};

}  // namespace hoplark
