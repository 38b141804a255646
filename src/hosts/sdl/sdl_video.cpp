#include "hosts/sdl/sdl_video.h"

#include <algorithm>

#include "hosts/sdl/picture_label.h"

namespace hoplark {

namespace {

constexpr int kWidth = Screen::kWidth;
constexpr int kHeight = Screen::kHeight;

}  // namespace

PictureLayout pictureLayout(int outputWidth, int outputHeight, bool aspect) {
  // The shown proportions: 4:3, or 320:200 for square pixels.
  const int across = aspect ? 4 : 8;
  const int down = aspect ? 3 : 5;
  int w = outputWidth, h = outputHeight;
  if (w * down > h * across) {
    w = h * across / down;
  } else {
    h = w * down / across;
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
  PictureLayout layout;
  layout.place = {(outputWidth - w) / 2, (outputHeight - h) / 2, w, h};
  layout.multiple = std::max(1, std::min(w / kWidth, h / kHeight));
  return layout;
}

bool SdlVideo::open(int width, int height, bool fullscreen, bool aspect) {
  aspect_ = aspect;
  normalWidth_ = width;
  normalHeight_ = height;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Hoplark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (!window_) return false;
  SDL_SetWindowMinimumSize(window_, kWidth / 2, kHeight / 2);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_ || !makeFrameTexture()) return false;
  if (fullscreen) SDL_ShowCursor(SDL_DISABLE);
  followDisplay();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

SdlVideo::~SdlVideo() {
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
  screen.renderRgb(rgb_);
  shown_ = true;
  upload();
  redraw();
}

void SdlVideo::upload() {
  if (label_.empty()) {
    SDL_UpdateTexture(frame_, nullptr, rgb_.data(), kWidth * 4);
    return;
  }
  labelled_ = rgb_;
  drawLabel(labelled_, label_);
  SDL_UpdateTexture(frame_, nullptr, labelled_.data(), kWidth * 4);
}

void SdlVideo::setLabel(std::string text) {
  label_ = std::move(text);
  if (!shown_) return;
  upload();
  redraw();
}

void SdlVideo::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void SdlVideo::redraw() {
  int outputWidth = 0, outputHeight = 0;
  if (SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return;
  const PictureLayout layout = pictureLayout(outputWidth, outputHeight, aspect_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (shown_) drawPicture(layout);
  SDL_RenderPresent(renderer_);
}

// Whole pixels first, so that every row and column of the picture keeps the same size; the
// smooth filter then only has to make up the last fraction.
void SdlVideo::drawPicture(const PictureLayout& layout) {
  if (layout.place.w == kWidth * layout.multiple && layout.place.h == kHeight * layout.multiple) {
    // Nothing left for a smooth filter to make up: one nearest-neighbour pass.
    SDL_RenderCopy(renderer_, frame_, nullptr, &layout.place);
  } else if (fitScaledTexture(layout.multiple) && SDL_SetRenderTarget(renderer_, scaled_) == 0) {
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

WindowState SdlVideo::state() const {
  WindowState state{normalWidth_, normalHeight_, fullscreen()};
  if (!state.fullscreen) SDL_GetWindowSize(window_, &state.width, &state.height);
  return state;
}

void SdlVideo::noteSize() {
  if (!fullscreen()) SDL_GetWindowSize(window_, &normalWidth_, &normalHeight_);
}

void SdlVideo::followDisplay() {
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
  redraw();
}

void SdlVideo::resetDevice() {
  if (scaled_) SDL_DestroyTexture(scaled_);
  scaled_ = nullptr;
  scaledMultiple_ = 0;
  if (makeFrameTexture()) upload();
  redraw();
}

}  // namespace hoplark
