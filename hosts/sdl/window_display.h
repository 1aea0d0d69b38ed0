// The window that stands in for the adapter's monitor: the 640x350 picture
// at the monitor's 4:3 shape, letterboxed in a window of any shape, with
// sharp pixels at any scale, and fullscreen on request.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "console/expected.h"
#include "console/frame.h"
#include "hosts/display_geometry.h"
#include "hosts/sdl/presenter.h"

namespace ega {

// The environment variable that chooses how frames reach the screen:
// "software" (the default) or "gpu".
inline constexpr const char* kRendererEnvironmentVariable = "EGACOLORS_RENDERER";

// How the window opens, and whether its speaker sounds.
struct WindowSettings {
  WindowSize size;          // 0 x 0: the default size, fitted to the display
  bool fullscreen = false;  // fullscreen from the start
  bool mute = false;        // the speaker stays silent; tones take their time all the same
};

class WindowDisplay {
 public:
  // Opens the window on the user's display; fails when there is no display
  // to show it on.
  static Expected<std::unique_ptr<WindowDisplay>> Open(const std::string& title, const WindowSettings& settings);
  ~WindowDisplay();
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;

  // Shows `frame`, its attributes resolved through its palette now.
  void Show(const Frame& frame);
  // Gives the window its icon, once.
  void SetIcon();
  bool has_icon() const { return icon_set_; }
  // What the window system did to the window, for the next Show.
  void ContentsLost() { presenter_->ContentsLost(); }
  void SizeChanged() { presenter_->SizeChanged(); }
  void DeviceReset() { presenter_->DeviceReset(); }

  void ToggleFullscreen();
  void SetTitle(const std::string& title);
  // How often the monitor shows a new picture; frames come no faster.
  double refresh_hz() const;

 private:
  WindowDisplay(SDL_Window* window, std::unique_ptr<Presenter> presenter)
      : window_(window), presenter_(std::move(presenter)) {}

  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  SDL_Rect windowed_{};  // the window's place and size when not fullscreen
  bool icon_set_ = false;
};

}  // namespace ega
