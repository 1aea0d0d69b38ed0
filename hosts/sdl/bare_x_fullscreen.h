// Fullscreen on an X server without a window manager. SDL asks the window
// manager to make the window fullscreen and takes the display's size as
// the window's at once; with no window manager to carry the request out,
// the X window would keep its size and show only the top-left part of a
// picture laid out for the whole display. Here the window is given the
// size SDL believes it has, as a window manager would have given it.
#pragma once

#include <SDL.h>

namespace ega {

// After the window went fullscreen or back: on an X server that no window
// manager looks after, moves and resizes the X window to the display's
// bounds, or back to `windowed`, its place and size before it went
// fullscreen (which SDL, having taken the display's size for the window's,
// no longer knows). Elsewhere it does nothing.
void FollowFullscreenWithoutWindowManager(SDL_Window* window, const SDL_Rect& windowed);

}  // namespace ega
