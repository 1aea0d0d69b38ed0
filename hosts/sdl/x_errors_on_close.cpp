#include "hosts/sdl/x_errors_on_close.h"

#include <SDL.h>

#include <atomic>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace ega {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

std::atomic<bool> window_closing{false};
// The handler in force before this one: Xlib's default, unless another was set.
XErrorHandler before = nullptr;

int HandleXError(Display* display, XErrorEvent* error) { return window_closing.load() ? 0 : before(display, error); }

}  // namespace

void HandleXErrorsUntilTheWindowCloses() {
  window_closing.store(false);
  const XErrorHandler current = XSetErrorHandler(&HandleXError);
  if (current != &HandleXError) before = current;
}

void PassOverXErrorsFromNow() { window_closing.store(true); }
#else
void HandleXErrorsUntilTheWindowCloses() {}
void PassOverXErrorsFromNow() {}
#endif

}  // namespace ega
