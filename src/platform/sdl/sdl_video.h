#pragma once
// The window and what it shows: the 320x200 picture scaled sharply to the window, at 4:3 (each
// pixel 1.2 times as tall as wide) or with square pixels, letterboxed in black.

#include <SDL.h>

#include <array>
#include <cstdint>

#include "platform/screen.h"

namespace hoplark {

// Where the picture goes in an output of the given size, and the whole multiple of 320x200 it is
// first enlarged to with nearest-neighbour sampling before smooth filtering to that place.
struct PictureLayout {
  SDL_Rect place{};
  int multiple = 1;
};
PictureLayout pictureLayout(int outputWidth, int outputHeight, bool aspect);

class SdlVideo {
 public:
  // Opens the window; false when it cannot (the reason in SDL_GetError).
  bool open(int scale, bool fullscreen, bool aspect);
  ~SdlVideo();

  // Takes the picture as shown and puts it on the window.
  void show(const Screen& screen);
  // Puts the last picture on the window again (after a resize, an exposure, a lost target).
  void redraw();
  void toggleFullscreen();
  // The textures were lost with the render device: makes them anew.
  void resetDevice();

 private:
  bool makeFrameTexture();
  bool fitScaledTexture(int multiple);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;   // 320x200, nearest-neighbour
  SDL_Texture* scaled_ = nullptr;  // a whole multiple of 320x200, filtered smoothly
  int scaledMultiple_ = 0;
  bool aspect_ = true;
  bool shown_ = false;
  std::array<std::uint32_t, Screen::kWidth * Screen::kHeight> rgb_{};
};

}  // namespace hoplark
