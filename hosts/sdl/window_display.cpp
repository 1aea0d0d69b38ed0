#include "hosts/sdl/window_display.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "hosts/frame_schedule.h"
#include "hosts/script/quoted.h"
#include "hosts/sdl/bare_x_fullscreen.h"
#include "hosts/sdl/window_icon.h"
#include "hosts/sdl/renderer_presenter.h"
#include "hosts/sdl/session_bus.h"
#include "hosts/sdl/surface_presenter.h"

namespace ega {
namespace {

// Video drivers that SDL falls back on when there is no display: their
// windows are shown nowhere.
constexpr std::array<std::string_view, 2> kDriversWithoutScreen = {"offscreen", "dummy"};

constexpr const char* kNoDisplay = "no display to open a window on";
constexpr const char* kHeadlessHint = "; run with --headless --script FILE to do without one";

bool EnvSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Without a display server to talk to, SDL would try each driver in turn,
// some of which complain on standard error, and end on one that draws
// nowhere. A driver the user names is given its chance.
bool DisplayServerKnown() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER"); }

bool DrawsNowhere(const char* driver) {
  if (driver == nullptr) return true;
  return std::find(kDriversWithoutScreen.begin(), kDriversWithoutScreen.end(), std::string_view(driver)) !=
         kDriversWithoutScreen.end();
}

std::optional<Presentation> ChosenPresentation() {
  const char* value = std::getenv(kRendererEnvironmentVariable);
  const std::string_view name = value != nullptr ? value : "";
  if (name.empty() || name == "software") return Presentation::kSoftware;
  if (name == "gpu") return Presentation::kGpu;
  return std::nullopt;
}

// Hints are set before the video subsystem starts, which reads them.
void SetVideoHints(Presentation presentation) {
  // With only an X display to go by, SDL need not try Wayland first, which
  // complains on standard error when it finds none.
  if (EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // The window surface stays a plain buffer of pixels: otherwise SDL makes
  // it a texture of its renderer, which loads the GL driver (on a machine
  // without a graphics card, a software one that costs far more than the
  // picture).
  if (presentation == Presentation::kSoftware) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  }
  // Sharp pixels whatever the user's environment asks for; the smooth pass
  // of the renderer's sharp scaling sets its own scale mode on its texture.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_OVERRIDE);
  // A program that waits in a menu should let the screen saver come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // An ordinary window; the desktop's compositor stays in charge.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

// SDL's video, which reaches for the session bus as it starts.
bool StartVideo() {
  const NoSessionBusShortcut no_bus;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

WindowSize ChooseSize(const WindowSettings& settings) {
  if (settings.size.width > 0 && settings.size.height > 0) return settings.size;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return DefaultWindowSize(0, 0);
  return DefaultWindowSize(usable.w, usable.h);
}

}  // namespace

Expected<std::unique_ptr<Presenter>> MakePresenter(Presentation presentation, SDL_Window* window) {
  if (presentation == Presentation::kSoftware) {
    if (SDL_GetWindowSurface(window) == nullptr) return Failure{std::string("cannot open a window: ") + SDL_GetError()};
    return std::unique_ptr<Presenter>(std::make_unique<SurfacePresenter>(window));
  }
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return Failure{std::string("cannot open a window: ") + SDL_GetError()};
  return std::unique_ptr<Presenter>(std::make_unique<RendererPresenter>(renderer));
}

Expected<std::unique_ptr<WindowDisplay>> WindowDisplay::Open(const std::string& title,
                                                             const WindowSettings& settings) {
  const std::optional<Presentation> presentation = ChosenPresentation();
  if (!presentation) {
    return Failure{std::string(kRendererEnvironmentVariable) + ": unknown renderer " +
                   Quoted(std::getenv(kRendererEnvironmentVariable)) + " (valid: software, gpu)"};
  }
  SetVideoHints(*presentation);
  if (!DisplayServerKnown()) return Failure{std::string(kNoDisplay) + kHeadlessHint};
  if (!StartVideo()) return Failure{std::string("cannot open the display (") + SDL_GetError() + ")" + kHeadlessHint};
  if (DrawsNowhere(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return Failure{std::string(kNoDisplay) + kHeadlessHint};
  }
  const WindowSize size = ChooseSize(settings);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
  if (window == nullptr) {
    Failure failure{std::string("cannot open a window: ") + SDL_GetError()};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return failure;
  }
  SDL_SetWindowMinimumSize(window, kPixelWidth / 2, kPixelHeight / 2);
  Expected<std::unique_ptr<Presenter>> presenter = MakePresenter(*presentation, window);
  if (!presenter) {
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return presenter.failure();
  }
  auto display = std::unique_ptr<WindowDisplay>(new WindowDisplay(window, std::move(*presenter)));
  display->windowed_.w = size.width;
  display->windowed_.h = size.height;
  SDL_GetWindowPosition(window, &display->windowed_.x, &display->windowed_.y);
  if (settings.fullscreen) FollowFullscreenWithoutWindowManager(window, display->windowed_);
  return display;
}

WindowDisplay::~WindowDisplay() {
  presenter_.reset();
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::Show(const Frame& frame) { presenter_->Show(frame); }

// After the presenter, whose renderer may make the window anew.
void WindowDisplay::SetIcon() {
  if (icon_set_) return;
  SetWindowIcon(window_);
  icon_set_ = true;
}

void WindowDisplay::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!fullscreen) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  }
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  FollowFullscreenWithoutWindowManager(window_, windowed_);
}

void WindowDisplay::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

double WindowDisplay::refresh_hz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return kUsualRefreshHz;
}

}  // namespace ega
