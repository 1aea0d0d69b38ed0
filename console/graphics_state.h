// The graphics mode's drawing state: the last point, the pen of the command
// language and its one-shot no-draw prefix. It lives as long as the mode:
// entering the mode resets it.
#pragma once

#include <optional>

#include "console/point.h"
#include "console/types.h"

namespace ega {

struct GraphicsState {
  // Where the last drawing operation left off, and where the command
  // language draws from: its pen position. Starts at the screen's centre.
  Point last_point{kPixelWidth / 2, kPixelHeight / 2};
  // The command language's pen attribute, set by C. Until then there is
  // none, and lines follow the current foreground, whatever it is when they
  // are drawn.
  std::optional<Attribute> pen;
  // Set by B and waiting for the next movement command, which moves the pen
  // without drawing and cancels it; any other command leaves it waiting,
  // even across calls, until that movement or a new entry into the mode.
  bool no_draw_prefix = false;

  void Reset() { *this = GraphicsState{}; }
};

}  // namespace ega
