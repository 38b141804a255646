#pragma once
// The picture drawn by the processor straight into the window's own surface, for displays where
// no graphics card draws (a software OpenGL, a virtual or remote X display): palette and sharp
// scaling in one pass, only the rows that changed since the last picture put out, the letterbox
// filled only when the window's size changes or it is uncovered.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "app/sharp_scale.h"
#include "hosts/sdl/picture_layout.h"
#include "machine/screen.h"

namespace hoplark {

class SurfacePicture {
 public:
  SurfacePicture(SDL_Window* window, bool aspect, bool integerScale);

  // Draws these rows of the picture (0xRRGGBB, 320x200) and puts them out. The whole window is
  // drawn the first time and when its size changed since the last call.
  void show(std::span<const std::uint32_t> picture, const Screen::Rows& rows);
  // Draws the whole window again: black around the picture, and the picture.
  void redraw(std::span<const std::uint32_t> picture);
  // Whole multiples only, or the smooth fit: the layout is made anew at the next drawing.
  void setIntegerScale(bool on) {
    integerScale_ = on;
    width_ = height_ = 0;
  }
  // Whether the window has a surface to draw into (the reason in SDL_GetError when not).
  bool ok();
  // Waits for the helpers that get the first surface ready: before anything else asks SDL about
  // the window's surface or reads the window's events, which may change it.
  void settle() {
    touching_.clear();
    serverPut_.reset();
  }

 private:
  // The window's surface, the layout and the scaler made anew when its size changed; nullptr
  // when there is no surface.
  SDL_Surface* fit(bool& resized);
  void drawRows(SDL_Surface* surface, std::span<const std::uint32_t> picture,
                const Screen::Rows& rows, bool all);
  std::uint32_t* rowTarget(SDL_Surface* surface, int y);
  void finishRow(SDL_Surface* surface, int y);
  void fillLetterbox(SDL_Surface* surface);
  void startTouching(SDL_Surface* surface);

  SDL_Window* window_;
  bool aspect_;
  bool integerScale_;
  int width_ = 0, height_ = 0;
  SDL_Surface* surface_ = nullptr;
  bool drawn_ = false;  // the whole window was drawn once
  PictureLayout layout_;
  std::optional<SharpScaler> scaler_;
  std::vector<std::uint32_t> converted_;  // one row, for a surface of another pixel format
  std::vector<SDL_Rect> rects_;
  std::vector<std::jthread> touching_;     // mapping the first surface's memory meanwhile
  std::optional<std::jthread> serverPut_;  // the X server mapping it in its own meanwhile
};

}  // namespace hoplark
