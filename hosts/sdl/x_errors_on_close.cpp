#include "hosts/sdl/x_errors_on_close.h"

#include <SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace ega {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);

int PassOver(Display*, XErrorEvent*) { return 0; }

}  // namespace

XErrorsOnClose::XErrorsOnClose() : previous_(reinterpret_cast<void*>(XSetErrorHandler(&PassOver))) {}

XErrorsOnClose::~XErrorsOnClose() { XSetErrorHandler(reinterpret_cast<XErrorHandlerFunction>(previous_)); }
#else
XErrorsOnClose::XErrorsOnClose() = default;
XErrorsOnClose::~XErrorsOnClose() = default;
#endif

}  // namespace ega
