// Frames through the window's surface: SDL hands the window system a
// buffer of pixels (shared memory on X11), with no graphics driver loaded.
// The picture is scaled into it on the processor by the sharp scaler, and
// only the rows that changed are handed on.
#pragma once

#include <SDL.h>

#include <vector>

#include "hosts/display_geometry.h"
#include "hosts/sdl/presenter.h"
#include "hosts/sharp_scaler.h"

namespace ega {

class SurfacePresenter : public Presenter {
 public:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  ~SurfacePresenter() override;
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  void Show(const Frame& frame) override;
  void ContentsLost() override { lost_ = true; }
  void SizeChanged() override { surface_ = nullptr; }

 private:
  // Takes up the window's surface as it is now: black bars, the letterbox,
  // and a buffer of its own when the surface is not kXrgb8888.
  void TakeSurface(SDL_Surface* surface);
  void FillBars(SDL_Surface* surface) const;
  void PutOnScreen(const std::vector<RowSpan>& rows);

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;  // the window surface taken up, null once it may have changed
  int surface_width_ = 0;
  int surface_height_ = 0;
  PixelRect target_;                 // where the picture goes in it
  SDL_Surface* staging_ = nullptr;   // the scaled picture, for a surface of another format
  SharpScaler scaler_{kXrgb8888};
  bool lost_ = true;  // the whole surface goes to the screen at the next Show
  std::vector<SDL_Rect> rects_;
};

}  // namespace ega
