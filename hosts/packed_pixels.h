// A frame's colours as the pixels of a host's picture. A frame holds each
// pixel's attribute and the palette's 16 colours; a host packs them into its
// own layout once per frame presented or written: the window's surface, the
// page's canvas, a PNG's rows. This is the one place that knows the layouts.
#pragma once

#include <bit>
#include <cstdint>

#include "console/frame.h"
#include "console/types.h"

namespace ega {

// How a picture lays out one pixel in memory: its size, the byte that
// holds each channel, and a byte that is 0xFF in every pixel (an opaque
// alpha), if it has one. A byte that is none of these is 0.
struct PixelFormat {
  int bytes_per_pixel = 4;  // 3 or 4
  int red_byte = 0;
  int green_byte = 1;
  int blue_byte = 2;
  int opaque_byte = -1;  // -1: none
};

// The window's surfaces and textures (SDL_PIXELFORMAT_RGB888): a 32-bit
// word 0x00RRGGBB in the machine's byte order.
inline constexpr PixelFormat kXrgb8888 =
    std::endian::native == std::endian::little ? PixelFormat{4, 2, 1, 0, -1} : PixelFormat{4, 1, 2, 3, -1};
// The page's canvas (ImageData): red, green, blue and an opaque alpha.
inline constexpr PixelFormat kRgba8888{4, 0, 1, 2, 3};
// A PNG's RGB rows.
inline constexpr PixelFormat kRgb888{3, 0, 1, 2, -1};

// `color` as one pixel of `format`, written to `pixel`.
void PackColor(const Rgb& color, const PixelFormat& format, std::uint8_t* pixel);

// `color` as a pixel of a four-byte `format`, read as one 32-bit word.
std::uint32_t PackedWord(const Rgb& color, const PixelFormat& format);

namespace packing {
void PackFrameOf3Bytes(const Frame& frame, const PixelFormat& format, void* pixels);
void PackFrameOf4Bytes(const Frame& frame, const PixelFormat& format, void* pixels);
}  // namespace packing

// The frame as pixels of `format`, row by row: 640 * 350 of them, with
// format.bytes_per_pixel bytes each, at `pixels`. Only the low four bits of
// each attribute count. The size is told apart here, where the format is
// usually a constant, so that a program holds only the packing it uses.
inline void PackFrame(const Frame& frame, const PixelFormat& format, void* pixels) {
  if (format.bytes_per_pixel == 3) {
    packing::PackFrameOf3Bytes(frame, format, pixels);
  } else {
    packing::PackFrameOf4Bytes(frame, format, pixels);
  }
}

}  // namespace ega
