// Frames through SDL's renderer, for those who ask for the graphics card
// (EGACOLORS_RENDERER=gpu). Sharp scaling on the card: the picture is first
// enlarged by whole factors with hard edges into a texture, then smoothly
// shrunk to the letterbox, so that every pixel keeps its share of the screen
// and a crisp outline.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "hosts/display_geometry.h"
#include "hosts/sdl/presenter.h"

namespace ega {

class RendererPresenter : public Presenter {
 public:
  // Takes over `renderer`.
  explicit RendererPresenter(SDL_Renderer* renderer);
  ~RendererPresenter() override;
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  void Show(const Frame& frame) override;
  void ContentsLost() override {}
  void SizeChanged() override {}
  void DeviceReset() override { RecreateTextures(); }

 private:
  void RecreateTextures();
  // The enlarged copy for sharp scaling, sized for `target`; fails when the
  // renderer cannot draw into textures, and the picture is then scaled in
  // one smooth step.
  Expected<void> PrepareScaler(const PixelRect& target);
  void Compose();

  SDL_Renderer* renderer_;
  SDL_Texture* picture_ = nullptr;    // 640x350, the picture as it is
  SDL_Texture* enlarged_ = nullptr;   // the picture enlarged by whole factors
  PrescaleFactors enlarged_factors_;  // of enlarged_, when it exists
  int max_texture_width_ = 0;         // 0: no limit reported
  int max_texture_height_ = 0;
  std::vector<std::uint32_t> pixels_;  // the last picture, kXrgb8888
};

}  // namespace ega
