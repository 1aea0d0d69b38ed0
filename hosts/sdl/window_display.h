// The window that stands in for the adapter's monitor: the 640x350 picture
// at the monitor's 4:3 shape, letterboxed in a window of any shape, with
// sharp pixels at any scale, and fullscreen on request.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/frame.h"
#include "hosts/sdl/display_geometry.h"

namespace ega {

class WindowDisplay {
 public:
  // Opens the window on the user's display. Nothing, with the reason in
  // `error`, when there is no display to show it on.
  static std::unique_ptr<WindowDisplay> Open(const std::string& title, std::string& error);
  ~WindowDisplay();
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Shows `frame`, its attributes resolved through its palette now.
  void Show(const Frame& frame);
  // Draws the last picture again: the window was resized, uncovered, or its
  // renderer lost its textures.
  void Redraw();
  // The renderer lost its textures (SDL_RENDER_DEVICE_RESET): make them anew.
  void RecreateTextures();

  void ToggleFullscreen();
  void SetTitle(const std::string& title);
  // How often the monitor shows a new picture; frames come no faster.
  double refresh_hz() const;

 private:
  WindowDisplay(SDL_Window* window, SDL_Renderer* renderer);
  // The enlarged copy for sharp scaling, sized for `target`; false when the
  // renderer cannot draw into textures.
  bool PrepareScaler(const PixelRect& target);
  void Compose();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;    // 640x350, the picture as it is
  SDL_Texture* enlarged_ = nullptr;   // the picture enlarged by whole factors
  PrescaleFactors enlarged_factors_;  // of enlarged_, when it exists
  int max_texture_width_ = 0;         // 0: no limit reported
  int max_texture_height_ = 0;
  std::vector<std::uint32_t> pixels_;  // the last picture, 0x00RRGGBB
};

}  // namespace ega
