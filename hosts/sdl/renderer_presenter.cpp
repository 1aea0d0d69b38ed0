/*
 * Draws each frame through an SDL renderer in two passes, with a copy of the last picture kept in
 * memory. Show packs the frame into pixels_, uploads it to picture_ and calls Compose, which
 * enlarges it into enlarged_ and copies that into the letterbox. The output size is read anew for
 * each frame, so a resize needs no handling of its own.
 */
#include "hosts/sdl/renderer_presenter.h"

#include <algorithm>

#include "hosts/packed_pixels.h"

namespace ega {

RendererPresenter::RendererPresenter(SDL_Renderer* renderer)
    : renderer_(renderer), pixels_(static_cast<std::size_t>(kPixelWidth) * kPixelHeight, 0) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    max_texture_width_ = info.max_texture_width;
    max_texture_height_ = info.max_texture_height;
  }
  // pixels_ is still all zero here, so the texture starts out black.
  RecreateTextures();
}

RendererPresenter::~RendererPresenter() {
  // Textures go before the renderer: destroying it frees its textures as well, and their pointers
  // would then dangle.
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  SDL_DestroyRenderer(renderer_);
}

void RendererPresenter::RecreateTextures() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  enlarged_ = nullptr;
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kPixelWidth, kPixelHeight);
  if (picture_ == nullptr) return;
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  // Uploading pixels_ again brings the last picture back after a device reset. The pitch is in
  // bytes: 640 pixels of 4 bytes make 2560.
  SDL_UpdateTexture(picture_, nullptr, pixels_.data(), kPixelWidth * static_cast<int>(sizeof(std::uint32_t)));
}

void RendererPresenter::Show(const Frame& frame) {
  PackFrame(frame, kXrgb8888, pixels_.data());
  if (picture_ != nullptr) {
    SDL_UpdateTexture(picture_, nullptr, pixels_.data(), kPixelWidth * static_cast<int>(sizeof(std::uint32_t)));
  }
  Compose();
}

Expected<void> RendererPresenter::PrepareScaler(const PixelRect& target) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) {
    return Failure{"the renderer cannot draw into textures"};
  }
  PrescaleFactors factors = SharpPrescale(target);
  // A limit of 2048 allows at most 2048 / 640 = 3 times the width; the inner max keeps the factor
  // at 1 or more.
  if (max_texture_width_ > 0) factors.horizontal = std::min(factors.horizontal, std::max(1, max_texture_width_ / kPixelWidth));
  if (max_texture_height_ > 0) factors.vertical = std::min(factors.vertical, std::max(1, max_texture_height_ / kPixelHeight));
  // The texture is made anew only when the factors change, not at each frame.
  if (enlarged_ != nullptr && factors == enlarged_factors_) return Done();
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                kPixelWidth * factors.horizontal, kPixelHeight * factors.vertical);
  if (enlarged_ == nullptr) return Failure{std::string("no texture for the enlarged picture: ") + SDL_GetError()};
  SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  enlarged_factors_ = factors;
  return Done();
}

void RendererPresenter::Compose() {
  if (picture_ == nullptr) return;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PixelRect target = LetterboxRect(width, height);
  const SDL_Rect destination{target.x, target.y, target.width, target.height};
  SDL_Texture* source = picture_;
  if (PrepareScaler(target) && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    // Drawing must return to the window before the clear, which would otherwise wipe the enlarged
    // picture.
    SDL_SetRenderTarget(renderer_, nullptr);
    source = enlarged_;
  }
  // Black fills the bars around the letterbox.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

}  // namespace ega
