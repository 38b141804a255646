/*
 * Builds the window host, turning an SdlHostError into a null host and its message.
 */
#include "hosts/sdl/window_entry.h"

#include <utility>

namespace hoplark {

WindowOpened openWindowHost(SdlHostOptions options) {
  try {
    return {std::make_unique<SdlHost>(std::move(options)), {}};
  } catch (const SdlHostError& error) {
    return {nullptr, error.what()};
  }
}

}  // namespace hoplark

// The options are moved out of the caller's object, which is spent afterwards.
extern "C" void hoplark_open_window(hoplark::SdlHostOptions* options,
                                    hoplark::WindowOpened* opened) {
  *opened = hoplark::openWindowHost(std::move(*options));
}
