#include "hosts/sdl/surface_picture.h"

#include <system_error>

#include "hosts/sdl/x11_window.h"

namespace hoplark {

SurfacePicture::SurfacePicture(SDL_Window* window, bool aspect, bool integerScale)
    : window_(window), aspect_(aspect), integerScale_(integerScale) {}

bool SurfacePicture::ok() {
  bool resized = false;
  SDL_Surface* surface = fit(resized);
  if (surface) startTouching(surface);
  return surface != nullptr;
}

// The window's first surface is fresh memory, each page of which the system maps at its first
// touch: for a large window that is most of the time the first picture takes to draw. Two helpers
// touch it while the game makes its first picture; the first drawing waits for them. The X server
// maps the same memory afresh in its own process and takes a fault at each page of its first
// read (on a virtual display some 3 ms for the default window, the whole of the first picture's
// put): a third helper puts the surface out while it is still black, so that the server takes
// those faults meanwhile too. The X library is made safe for threads by SDL, and nothing else
// touches the window's surface until the first drawing, which waits for the touches of its own
// process's memory before it draws and for the server's put only before its own put: the server
// may read the surface while it is drawn, as the picture then put out replaces what it showed.
void SurfacePicture::startTouching(SDL_Surface* surface) {
  constexpr std::size_t kPage = 4096;
  auto* const pixels = static_cast<volatile std::uint8_t*>(surface->pixels);
  const auto bytes =
      static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
  const std::size_t half = bytes / 2 / kPage * kPage;
  try {
    for (const auto& [from, to] : {std::pair{std::size_t{0}, half}, std::pair{half, bytes}}) {
      touching_.emplace_back([pixels, from, to] {
        for (std::size_t at = from; at < to; at += kPage) pixels[at] = pixels[at];
      });
    }
    if (x11ConnectionFd(window_))
      serverPut_.emplace([window = window_] { SDL_UpdateWindowSurface(window); });
  } catch (const std::system_error&) {
    // No thread to spare: the first drawing touches the memory itself.
  }
}

SDL_Surface* SurfacePicture::fit(bool& resized) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return nullptr;
  resized = surface != surface_ || surface->w != width_ || surface->h != height_;
  if (!resized) return surface;
  surface_ = surface;
  width_ = surface->w;
  height_ = surface->h;
  layout_ = pictureLayout(width_, height_, aspect_, integerScale_);
  scaler_.emplace(layout_.place.w, layout_.place.h, layout_.multipleAcross, layout_.multipleDown);
  converted_.assign(static_cast<std::size_t>(layout_.place.w), 0);
  return surface;
}

void SurfacePicture::show(std::span<const std::uint32_t> picture, const Screen::Rows& rows) {
  if (!drawn_) {
    redraw(picture);
    return;
  }
  settle();
  bool resized = false;
  SDL_Surface* surface = fit(resized);
  if (!surface) return;
  if (resized) {
    redraw(picture);
    return;
  }
  drawRows(surface, picture, rows, false);
  if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

void SurfacePicture::redraw(std::span<const std::uint32_t> picture) {
  touching_.clear();
  bool resized = false;
  SDL_Surface* surface = fit(resized);
  if (!surface) {
    settle();
    return;
  }
  fillLetterbox(surface);
  drawRows(surface, picture, Screen::Rows().set(), true);
  drawn_ = true;
  serverPut_.reset();
  SDL_UpdateWindowSurface(window_);
}

// Black around the picture, not under it: the picture's rows are drawn over their place anyway.
void SurfacePicture::fillLetterbox(SDL_Surface* surface) {
  const SDL_Rect& place = layout_.place;
  const SDL_Rect bands[] = {
      {0, 0, width_, place.y},
      {0, place.y + place.h, width_, height_ - place.y - place.h},
      {0, place.y, place.x, place.h},
      {place.x + place.w, place.y, width_ - place.x - place.w, place.h},
  };
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const SDL_Rect& band : bands) {
    if (band.w > 0 && band.h > 0) SDL_FillRect(surface, &band, black);
  }
}

// The window rows that show a changed picture row, drawn and gathered into runs to put out.
void SurfacePicture::drawRows(SDL_Surface* surface, std::span<const std::uint32_t> picture,
                              const Screen::Rows& rows, bool all) {
  rects_.clear();
  if (rows.none()) return;
  const bool locked = SDL_MUSTLOCK(surface) != 0;
  if (locked && SDL_LockSurface(surface) != 0) return;
  const SDL_Rect& place = layout_.place;
  for (int y = 0; y < place.h; ++y) {
    if (!all && !scaler_->rowShows(y, rows)) continue;
    scaler_->drawRow(y, picture, rowTarget(surface, y));
    finishRow(surface, y);
    if (!rects_.empty() && rects_.back().y + rects_.back().h == place.y + y) {
      ++rects_.back().h;
    } else {
      rects_.push_back({place.x, place.y + y, place.w, 1});
    }
  }
  if (locked) SDL_UnlockSurface(surface);
}

// Rows go straight into a surface of 0xRRGGBB pixels, through a row of their own into another.
std::uint32_t* SurfacePicture::rowTarget(SDL_Surface* surface, int y) {
  const Uint32 format = surface->format->format;
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) {
    return converted_.data();
  }
  auto* row = static_cast<std::uint8_t*>(surface->pixels) + (layout_.place.y + y) * surface->pitch;
  return reinterpret_cast<std::uint32_t*>(row) + layout_.place.x;
}

void SurfacePicture::finishRow(SDL_Surface* surface, int y) {
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) return;
  auto* row = static_cast<std::uint8_t*>(surface->pixels) + (layout_.place.y + y) * surface->pitch +
              layout_.place.x * surface->format->BytesPerPixel;
  SDL_ConvertPixels(layout_.place.w, 1, SDL_PIXELFORMAT_RGB888, converted_.data(),
                    layout_.place.w * 4, format, row, surface->pitch);
}

}  // namespace hoplark
