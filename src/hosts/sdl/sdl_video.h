#pragma once
// The window and what it shows: the 320x200 picture scaled sharply to the window, at 4:3 (each
// pixel 1.2 times as tall as wide) or with square pixels, letterboxed in black.

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/picture_label.h"
#include "app/renderer_choice.h"
#include "hosts/sdl/picture_layout.h"
#include "hosts/sdl/window_state.h"
#include "machine/screen.h"

namespace hoplark {

class SurfacePicture;

class SdlVideo {
 public:
  // Opens the window of this size in normal mode, drawn as chosen; false when it cannot (the
  // reason in SDL_GetError).
  bool open(int width, int height, bool fullscreen, bool aspect, bool integerScale,
            Renderer renderer);
  SdlVideo();
  ~SdlVideo();
  SDL_Window* window() const { return window_; }
  // Whether the processor draws the picture into the window's surface.
  bool drawnByProcessor() const { return surface_ != nullptr; }
  // Waits for the helpers that get the window's first surface ready while the game makes its
  // first picture: before the window's events are read, which may make the surface anew.
  void settle();

  // Takes the picture as shown and puts it on the window.
  void show(const Screen& screen);
  // Puts the last picture on the window again (after a resize, an exposure, a lost target).
  void redraw();
  // Another Machine's screen follows (a new game): its first picture is drawn whole.
  void newScreen() { shown_ = false; }
  void toggleFullscreen();
  // Whole multiples only, or the smooth fit, from the next picture on.
  void setIntegerScale(bool on);
  // Maximises the window as a window manager does, its normal size kept for when it is restored.
  void maximise();
  // The window is on a display: presents wait for its refresh where that is at least as fast
  // as the game's 70.086 frames a second. A slower one would hold the model clock to its pace.
  void followDisplay();
  // The textures were lost with the render device: makes them anew.
  void resetDevice();
  // Shows a label over the picture, in its place, until it is taken away with an empty text.
  void setLabel(std::string text, LabelPlace place = LabelPlace::Middle);
  void setTitle(const std::string& title);
  // The size in normal mode as the player left it, and whether the window is full screen.
  WindowState state() const;
  // The window changed its size: kept as the normal size unless it is full screen or maximised.
  void noteSize();

 private:
  // The graphics card's renderer; false when there is none, or when auto finds that the
  // processor draws its OpenGL.
  bool openRenderer(Renderer renderer);
  bool makeFrameTexture();
  bool fitScaledTexture(int multiple);
  // Puts the picture, with the label if one is shown, into the frame texture.
  void upload();
  void drawPicture(const PictureLayout& layout);
  bool fullscreen() const;
  bool maximised() const;
  // The window's size as the display has it, which SDL's own account may not match.
  void realSize(int& width, int& height) const;
  // Without a window manager a full-screen request changes nothing on the X server: the window
  // is then sized to the display, or back to its normal size, by the host itself.
  void followFullscreen(bool full);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;             // 320x200, nearest-neighbour
  SDL_Texture* scaled_ = nullptr;            // a whole multiple of 320x200, filtered smoothly
  std::unique_ptr<SurfacePicture> surface_;  // the processor's path instead of the three above
  std::uint64_t shownVersion_ = 0;
  int scaledMultiple_ = 0;
  bool aspect_ = true;
  bool integerScale_ = false;
  bool shown_ = false;
  int normalWidth_ = 0, normalHeight_ = 0;
  std::string label_;
  LabelPlace labelPlace_ = LabelPlace::Middle;
  std::array<std::uint32_t, Screen::kWidth * Screen::kHeight> rgb_{};
  std::array<std::uint32_t, Screen::kWidth * Screen::kHeight> labelled_{};
};

}  // namespace hoplark
