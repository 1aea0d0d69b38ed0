#include "hosts/sdl/window_display.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "hosts/sdl/window_icon.h"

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

// Hints are set before the video subsystem starts, which reads them.
void SetVideoHints() {
  // With only an X display to go by, SDL need not try Wayland first, which
  // complains on standard error when it finds none.
  if (EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  // Sharp pixels whatever the user's environment asks for; the smooth pass
  // of the sharp scaler sets its own scale mode on its texture.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_SCALE_QUALITY, "nearest", SDL_HINT_OVERRIDE);
  // A program that waits in a menu should let the screen saver come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // An ordinary window; the desktop's compositor stays in charge.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
}

}  // namespace

std::unique_ptr<WindowDisplay> WindowDisplay::Open(const std::string& title, std::string& error) {
  SetVideoHints();
  if (!DisplayServerKnown()) {
    error = std::string(kNoDisplay) + kHeadlessHint;
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open the display (") + SDL_GetError() + ")" + kHeadlessHint;
    return nullptr;
  }
  if (DrawsNowhere(SDL_GetCurrentVideoDriver())) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = std::string(kNoDisplay) + kHeadlessHint;
    return nullptr;
  }
  SDL_Window* window =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultWindowWidth,
                       kDefaultWindowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
  if (window != nullptr && renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // After the renderer, which may have made the window anew.
  SetWindowIcon(window);
  return std::unique_ptr<WindowDisplay>(new WindowDisplay(window, renderer));
}

WindowDisplay::WindowDisplay(SDL_Window* window, SDL_Renderer* renderer)
    : window_(window), renderer_(renderer), pixels_(static_cast<std::size_t>(kPixelWidth) * kPixelHeight, 0) {
  SDL_SetWindowMinimumSize(window_, kPixelWidth / 2, kPixelHeight / 2);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    max_texture_width_ = info.max_texture_width;
    max_texture_height_ = info.max_texture_height;
  }
  RecreateTextures();
}

WindowDisplay::~WindowDisplay() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::RecreateTextures() {
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  if (picture_ != nullptr) SDL_DestroyTexture(picture_);
  enlarged_ = nullptr;
  picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kPixelWidth, kPixelHeight);
  if (picture_ == nullptr) return;
  SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
  SDL_UpdateTexture(picture_, nullptr, pixels_.data(), kPixelWidth * static_cast<int>(sizeof(std::uint32_t)));
}

void WindowDisplay::Show(const Frame& frame) {
  FrameToXrgb(frame, pixels_.data());
  if (picture_ != nullptr) {
    SDL_UpdateTexture(picture_, nullptr, pixels_.data(), kPixelWidth * static_cast<int>(sizeof(std::uint32_t)));
  }
  Compose();
}

void WindowDisplay::Redraw() { Compose(); }

bool WindowDisplay::PrepareScaler(const PixelRect& target) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || (info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) return false;
  PrescaleFactors factors = SharpPrescale(target);
  if (max_texture_width_ > 0) factors.horizontal = std::min(factors.horizontal, std::max(1, max_texture_width_ / kPixelWidth));
  if (max_texture_height_ > 0) factors.vertical = std::min(factors.vertical, std::max(1, max_texture_height_ / kPixelHeight));
  if (enlarged_ != nullptr && factors == enlarged_factors_) return true;
  if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
  enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                kPixelWidth * factors.horizontal, kPixelHeight * factors.vertical);
  if (enlarged_ == nullptr) return false;
  SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  enlarged_factors_ = factors;
  return true;
}

// Sharp scaling: the picture is first enlarged by whole factors with hard
// edges, then smoothly shrunk to the letterbox, so that every pixel of the
// picture keeps its share of the screen and a crisp outline.
void WindowDisplay::Compose() {
  if (picture_ == nullptr) return;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PixelRect target = LetterboxRect(width, height);
  const SDL_Rect destination{target.x, target.y, target.width, target.height};
  SDL_Texture* source = picture_;
  if (PrepareScaler(target) && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    source = enlarged_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, source, nullptr, &destination);
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowDisplay::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

double WindowDisplay::refresh_hz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60.0;
}

}  // namespace ega
