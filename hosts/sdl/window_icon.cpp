#include "hosts/sdl/window_icon.h"

#include <SDL_syswm.h>

#include <vector>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#endif

namespace ega {
namespace {

#ifdef SDL_VIDEO_DRIVER_X11
// SDL gives an X11 window one icon image; _NET_WM_ICON holds any number,
// each as its width, its height and its pixels, one CARDINAL (a long in
// Xlib's hands) apiece.
bool SetAllImagesOnX11(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  std::vector<unsigned long> property;
  for (const WindowIconImage& image : WindowIconImages()) {
    property.push_back(static_cast<unsigned long>(image.size));
    property.push_back(static_cast<unsigned long>(image.size));
    property.insert(property.end(), image.argb, image.argb + image.size * image.size);
  }
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(property.data()),
                  static_cast<int>(property.size()));
  XFlush(display);
  return true;
}
#endif

}  // namespace

void SetWindowIcon(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  // SDL's own icon on X11 is the same property with one image, which this
  // would replace at once.
  if (SetAllImagesOnX11(window)) return;
#endif
  const WindowIconImage& largest = WindowIconImages().back();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(largest.argb), largest.size, largest.size, 32,
      largest.size * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
  if (surface != nullptr) {
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
  }
}

}  // namespace ega
