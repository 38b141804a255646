#pragma once
// The window as the player left it, for keeping between runs.

namespace hoplark {

struct WindowState {
  int width = 0, height = 0;  // the size in normal mode: neither full screen nor maximised
  bool fullscreen = false;
  bool maximised = false;
};

}  // namespace hoplark
