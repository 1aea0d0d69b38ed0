/*
 * Moves and sizes an X11 window directly when no window manager is there to do it: over the whole
 * display in fullscreen, back to `windowed` otherwise. It does nothing under other video drivers
 * or when a window manager is found.
 */
#include "hosts/sdl/bare_x_fullscreen.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace ega {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// A window manager that follows the desktop's conventions names its own
// window in this property of the root window, and that window exists.
bool WindowManagerRuns(Display* display) {
  const Window root = DefaultRootWindow(display);
  // True asks only for an atom that already exists; if no client ever made it, the property cannot
  // be set.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) !=
      Success) {
    return false;
  }
  const bool named = type == XA_WINDOW && format == 32 && count == 1;
  // Xlib hands over 32-bit items as longs, hence the read as a Window, copied before the data is
  // freed.
  const Window manager = named ? *reinterpret_cast<Window*>(data) : None;
  if (data != nullptr) XFree(data);
  XWindowAttributes attributes;
  return manager != None && XGetWindowAttributes(display, manager, &attributes) != 0;
}
#endif

}  // namespace

void FollowFullscreenWithoutWindowManager(SDL_Window* window, const SDL_Rect& windowed) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL needs the version filled in before the query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  if (WindowManagerRuns(display)) return;
  // Stays as it is unless the window is fullscreen.
  SDL_Rect bounds = windowed;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 &&
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) {
    return;
  }
  XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                    static_cast<unsigned>(bounds.h));
  XFlush(display);
#else
  (void)window;
  (void)windowed;
#endif
}

}  // namespace ega
