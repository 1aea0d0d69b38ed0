// Pictures of the console written to files: the indexed-colour PNG
// snapshot, and RGB pictures for screenshots. They are written as
// output files are (see output_file.h): a device or pipe in place, a file
// replaced whole or not at all.
#pragma once

#include <cstdint>
#include <string>

#include "console/expected.h"
#include "console/frame.h"

namespace ega {

// Writes `frame` as an 8-bit indexed PNG of 640x350 whose palette holds the
// 16 attributes' RGB, with a pHYs chunk of 48 by 35 so that viewers which
// honour it show the 4:3 shape of the monitor.
Expected<void> WritePngSnapshot(const Frame& frame, const std::string& path);

// Writes `rgb` (width x height pixels of kRgb888, row by row) as an RGB PNG
// with square pixels.
Expected<void> WriteRgbPng(const std::uint8_t* rgb, int width, int height, const std::string& path);

}  // namespace ega
