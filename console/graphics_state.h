// The graphics mode's drawing state: the last point, the pen of the command
// language and its one-shot no-draw prefix. Entering the mode resets it.
#pragma once

#include "console/types.h"

namespace ega {

struct GraphicsState {
  int last_x = kPixelWidth / 2;
  int last_y = kPixelHeight / 2;
  // The pen attribute of the command language; -1 until a C command sets
  // it, and then the current foreground is used.
  Attribute pen = -1;
  // B: the next movement moves the pen without drawing.
  bool no_draw_prefix = false;

  void Reset() { *this = GraphicsState{}; }
};

}  // namespace ega
