// The colours a toolkit routine prints in: a foreground on a background.
#pragma once

#include "console/types.h"

namespace ega {

struct ColorPair {
  Attribute foreground;
  // An attribute in the text mode, a colour number in the graphics mode.
  Background background;
};

}  // namespace ega
