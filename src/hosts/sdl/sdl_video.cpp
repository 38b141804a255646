#include "hosts/sdl/sdl_video.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/picture_label.h"
#include "hosts/sdl/surface_picture.h"
#include "hosts/sdl/x11_window.h"

namespace hoplark {

namespace {

constexpr int kWidth = Screen::kWidth;
constexpr int kHeight = Screen::kHeight;

}  // namespace

SdlVideo::SdlVideo() = default;

bool SdlVideo::open(int width, int height, bool fullscreen, bool aspect, bool integerScale,
                    Renderer renderer) {
  aspect_ = aspect;
  integerScale_ = integerScale;
  normalWidth_ = width;
  normalHeight_ = height;
  // Shown once its way of drawing is chosen: SDL makes the window anew for OpenGL, and one shown
  // before that would appear, vanish and appear again.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Hoplark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (!window_) return false;
  SDL_SetWindowMinimumSize(window_, kWidth / 2, kHeight / 2);
  if (fullscreen) {
    SDL_ShowCursor(SDL_DISABLE);
    followFullscreen(true);  // without a window manager the request alone changes nothing
  }
  if (openRenderer(renderer)) {
    SDL_ShowWindow(window_);
    if (!makeFrameTexture()) return false;
    if (fullscreen) followFullscreen(true);  // OpenGL may have made the window anew
    followDisplay();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
  }
  if (renderer == Renderer::Gpu) return false;
  SDL_ShowWindow(window_);
  // The window's own surface in the X server's shared memory, not a texture behind it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  surface_ = std::make_unique<SurfacePicture>(window_, aspect_, integerScale_);
  // Nothing but the still-black surface (surface_picture.cpp says why) is put out before the
  // first picture, which then fills the whole window.
  return surface_->ok();
}

// An X server without direct rendering (a virtual or remote display) leaves OpenGL to the
// processor: auto then takes the window's surface without loading OpenGL at all.
bool SdlVideo::openRenderer(Renderer renderer) {
  if (renderer == Renderer::Software) return false;
  if (renderer == Renderer::Auto && x11DirectRendering(window_) == false) return false;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_ || renderer == Renderer::Gpu) return renderer_ != nullptr;
  SDL_RendererInfo info{};
  bool processor = SDL_GetRendererInfo(renderer_, &info) != 0 ||
                   (info.flags & SDL_RENDERER_ACCELERATED) == 0 ||
                   std::strcmp(info.name, "software") == 0;
  if (!processor && std::strncmp(info.name, "opengl", 6) == 0) {
    // The renderer's context is current: its GL_RENDERER names who draws.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    processor = name && hoplark::drawnByProcessor(reinterpret_cast<const char*>(name));
  }
  if (!processor) return true;
  SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  return false;
}

SdlVideo::~SdlVideo() {
  surface_.reset();  // before its window: it may still be touching the window's memory
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlVideo::makeFrameTexture() {
  if (frame_) SDL_DestroyTexture(frame_);
  frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth,
                             kHeight);
  if (!frame_) return false;
  SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
  return true;
}

bool SdlVideo::fitScaledTexture(int multiple) {
  if (scaled_ && scaledMultiple_ == multiple) return true;
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                              kWidth * multiple, kHeight * multiple);
  scaledMultiple_ = scaled_ ? multiple : 0;
  if (scaled_) SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
  return scaled_ != nullptr;
}

void SdlVideo::show(const Screen& screen) {
  if (surface_) {
    Screen::Rows rows = shown_ ? screen.shownRowsChangedSince(shownVersion_) : Screen::Rows().set();
    shownVersion_ = screen.version();
    screen.renderRgbRows(rgb_, rows);
    shown_ = true;
    if (!label_.empty()) {
      labelled_ = rgb_;
      drawLabel(labelled_, label_, labelPlace_);
      rows.set();
    }
    surface_->show(label_.empty() ? rgb_ : labelled_, rows);
    return;
  }
  screen.renderRgb(rgb_);
  shown_ = true;
  upload();
  redraw();
}

void SdlVideo::upload() {
  if (surface_) return;
  if (label_.empty()) {
    SDL_UpdateTexture(frame_, nullptr, rgb_.data(), kWidth * 4);
    return;
  }
  labelled_ = rgb_;
  drawLabel(labelled_, label_, labelPlace_);
  SDL_UpdateTexture(frame_, nullptr, labelled_.data(), kWidth * 4);
}

void SdlVideo::setLabel(std::string text, LabelPlace place) {
  label_ = std::move(text);
  labelPlace_ = place;
  if (!shown_) return;
  upload();
  redraw();
}

void SdlVideo::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void SdlVideo::redraw() {
  if (surface_) {
    // Before the first picture there is nothing to show again: that picture fills the window.
    if (!shown_) return;
    if (!label_.empty()) {
      labelled_ = rgb_;
      drawLabel(labelled_, label_, labelPlace_);
    }
    surface_->redraw(label_.empty() ? rgb_ : labelled_);
    return;
  }
  int outputWidth = 0, outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return;
  const PictureLayout layout = pictureLayout(outputWidth, outputHeight, aspect_, integerScale_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (shown_) drawPicture(layout);
  SDL_RenderPresent(renderer_);
}

// Whole pixels first, so that every row and column of the picture keeps the same size; the
// smooth filter then only has to make up the last fraction.
void SdlVideo::drawPicture(const PictureLayout& layout) {
  if (layout.place.w == kWidth * layout.multipleAcross &&
      layout.place.h == kHeight * layout.multipleDown) {
    // Nothing left for a smooth filter to make up: one nearest-neighbour pass.
    SDL_RenderCopy(renderer_, frame_, nullptr, &layout.place);
  } else if (fitScaledTexture(layout.multipleAcross) &&
             SDL_SetRenderTarget(renderer_, scaled_) == 0) {
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, scaled_, nullptr, &layout.place);
  } else {
    SDL_RenderCopy(renderer_, frame_, nullptr, &layout.place);
  }
}

bool SdlVideo::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlVideo::realSize(int& width, int& height) const {
  if (const std::optional<X11Size> real = x11WindowSize(window_)) {
    width = real->width;
    height = real->height;
    return;
  }
  SDL_GetWindowSize(window_, &width, &height);
}

bool SdlVideo::maximised() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0;
}

WindowState SdlVideo::state() const {
  WindowState state{normalWidth_, normalHeight_, fullscreen(), maximised()};
  if (!state.fullscreen && !state.maximised) realSize(state.width, state.height);
  return state;
}

void SdlVideo::noteSize() {
  if (!fullscreen() && !maximised()) realSize(normalWidth_, normalHeight_);
}

void SdlVideo::setIntegerScale(bool on) {
  integerScale_ = on;
  if (surface_) surface_->setIntegerScale(on);
  redraw();
}

void SdlVideo::settle() {
  if (surface_) surface_->settle();
}

void SdlVideo::maximise() {
  settle();
  SDL_MaximizeWindow(window_);
  SDL_PumpEvents();
}

void SdlVideo::followFullscreen(bool full) {
  SDL_Rect place{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  if (SDL_GetDisplayBounds(display, &place) != 0) return;
  if (!full) {
    place = {place.x + (place.w - normalWidth_) / 2, place.y + (place.h - normalHeight_) / 2,
             normalWidth_, normalHeight_};
  }
  int width = 0, height = 0;
  realSize(width, height);
  if (width == place.w && height == place.h) return;
  if (!x11MoveResize(window_, place)) return;
  if (!full) SDL_SetWindowSize(window_, normalWidth_, normalHeight_);
  SDL_PumpEvents();
}

void SdlVideo::followDisplay() {
  if (!renderer_) return;  // the window's surface never waits for the display
  constexpr int kGameFrameRate = 70;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  const bool fastEnough = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 &&
                          mode.refresh_rate >= kGameFrameRate;
  SDL_RenderSetVSync(renderer_, fastEnough ? 1 : 0);
}

void SdlVideo::toggleFullscreen() {
  const bool full = fullscreen();
  noteSize();
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  followFullscreen(!full);
  redraw();
}

void SdlVideo::resetDevice() {
  if (!renderer_) return;
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaled_ = nullptr;
  scaledMultiple_ = 0;
  if (makeFrameTexture()) upload();
  redraw();
}

}  // namespace hoplark
