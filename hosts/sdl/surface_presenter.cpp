#include "hosts/sdl/surface_presenter.h"

#include <sys/mman.h>

#include <cstdint>

namespace ega {
namespace {

// A new window surface is fresh shared memory, whose pages the kernel
// provides at their first touch, one fault each, and the first picture
// touches them all: asked for at once, they come sooner. A kernel that does
// not know the request (before Linux 5.14) refuses it, and the pages come
// as they are touched.
void ProvidePagesAtOnce(const SDL_Surface* surface) {
#if defined(MADV_POPULATE_WRITE)
  constexpr std::uintptr_t kPageMask = 4095;
  const auto first = reinterpret_cast<std::uintptr_t>(surface->pixels);
  const std::uintptr_t end = first + static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h);
  const std::uintptr_t start = first & ~kPageMask;
  madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)surface;
#endif
}

}  // namespace

SurfacePresenter::~SurfacePresenter() {
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
}

void SurfacePresenter::TakeSurface(SDL_Surface* surface) {
  ProvidePagesAtOnce(surface);
  surface_ = surface;
  surface_width_ = surface->w;
  surface_height_ = surface->h;
  target_ = LetterboxRect(surface->w, surface->h);
  scaler_.Resize(target_.width, target_.height);
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  if (surface->format->format != SDL_PIXELFORMAT_RGB888 && target_.width > 0) {
    staging_ = SDL_CreateRGBSurfaceWithFormat(0, target_.width, target_.height, 32, SDL_PIXELFORMAT_RGB888);
  }
  FillBars(surface);
  lost_ = true;
}

// Black around the letterbox; the picture itself is drawn over the rest.
void SurfacePresenter::FillBars(SDL_Surface* surface) const {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const int right = target_.x + target_.width;
  const int bottom = target_.y + target_.height;
  const SDL_Rect bars[] = {
      {0, 0, surface->w, target_.y},
      {0, bottom, surface->w, surface->h - bottom},
      {0, target_.y, target_.x, target_.height},
      {right, target_.y, surface->w - right, target_.height},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
}

void SurfacePresenter::Show(const Frame& frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  if (surface != surface_ || surface->w != surface_width_ || surface->h != surface_height_) TakeSurface(surface);
  if (target_.width <= 0 || target_.height <= 0) return;
  if (staging_ == nullptr && surface->format->format != SDL_PIXELFORMAT_RGB888) return;
  SDL_Surface* into = staging_ != nullptr ? staging_ : surface;
  const int pitch_pixels = into->pitch / static_cast<int>(sizeof(std::uint32_t));
  auto* pixels = static_cast<std::uint32_t*>(into->pixels);
  if (staging_ == nullptr) pixels += static_cast<std::ptrdiff_t>(target_.y) * pitch_pixels + target_.x;
  PutOnScreen(scaler_.Scale(frame, pixels, pitch_pixels));
}

void SurfacePresenter::PutOnScreen(const std::vector<RowSpan>& rows) {
  rects_.clear();
  for (const RowSpan& span : rows) {
    SDL_Rect rect{target_.x, target_.y + span.first, target_.width, span.count};
    if (staging_ != nullptr) {
      SDL_Rect from{0, span.first, target_.width, span.count};
      SDL_BlitSurface(staging_, &from, surface_, &rect);
    }
    rects_.push_back(rect);
  }
  if (lost_) {
    SDL_UpdateWindowSurface(window_);
    lost_ = false;
  } else if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

}  // namespace ega
