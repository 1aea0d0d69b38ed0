// The graphics picture as a sixel image, for terminals that show them: the
// 16 attributes as 16 colour registers, the picture scaled to the size
// given. Each of the image's pixels shows one attribute of the block of the
// adapter's pixels it covers: the one that is rarest in the whole picture,
// so that a line one pixel wide is not lost in a smaller image.
#pragma once

#include <string>

#include "console/frame.h"
#include "hosts/terminal/picture_area.h"

namespace ega {

// The picture scaled to `size`: one attribute per pixel, row by row.
std::string ScaledAttributes(const Frame& frame, PixelSize size);

// The device control string that draws `frame` at `size` pixels from the
// cursor, from DCS to ST.
std::string SixelImage(const Frame& frame, PixelSize size);

}  // namespace ega
