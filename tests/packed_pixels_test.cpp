// A frame packed into each host's pixel layout, two pixels per look-up,
// against each pixel worked out alone: every attribute at either position of
// a pair, under a palette unlike the default, only the low four bits of an
// attribute byte counting.
#include "hosts/packed_pixels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "console/color.h"

namespace ega {
namespace {

// What one pixel of `format` holds for `color`, byte by byte.
std::vector<std::uint8_t> ReferencePixel(const Rgb& color, const PixelFormat& format) {
  std::vector<std::uint8_t> pixel(format.bytes_per_pixel, 0);
  pixel[format.red_byte] = color.red;
  pixel[format.green_byte] = color.green;
  pixel[format.blue_byte] = color.blue;
  if (format.opaque_byte >= 0) pixel[format.opaque_byte] = 0xFF;
  return pixel;
}

TEST(PackedPixels, EveryFormatHoldsEachPixelsColourInItsOwnBytes) {
  auto frame = std::make_unique<Frame>();
  for (std::size_t i = 0; i < frame->attributes.size(); ++i) frame->attributes[i] = static_cast<std::uint8_t>(i % 251);
  for (int a = 0; a < kAttributeCount; ++a) frame->palette[a] = ColorNumberToRgb(ColorNumber{(a * 37 + 11) % 64});
  struct Case {
    const char* name;
    PixelFormat format;
  };
  const Case cases[] = {
      {"the window's XRGB8888", kXrgb8888},
      {"the canvas's RGBA", kRgba8888},
      {"a PNG's RGB", kRgb888},
  };
  for (const Case& c : cases) {
    const std::size_t bytes = static_cast<std::size_t>(c.format.bytes_per_pixel);
    std::vector<std::uint8_t> pixels(frame->attributes.size() * bytes + 1, 0xEE);
    PackFrame(*frame, c.format, pixels.data());
    int mismatches = 0;
    for (std::size_t i = 0; i < frame->attributes.size(); ++i) {
      const std::vector<std::uint8_t> expected = ReferencePixel(frame->palette[frame->attributes[i] & 15], c.format);
      if (std::equal(expected.begin(), expected.end(), pixels.begin() + i * bytes)) continue;
      if (++mismatches <= 3) ADD_FAILURE() << c.name << ": pixel " << i % kPixelWidth << "," << i / kPixelWidth;
    }
    EXPECT_EQ(mismatches, 0) << c.name;
    EXPECT_EQ(pixels.back(), 0xEE) << c.name << ": written past the picture";
  }
}

// The window's surface reads its pixels as words, 0x00RRGGBB.
TEST(PackedPixels, XrgbWordsAreRedGreenBlueFromTheTop) {
  EXPECT_EQ(PackedWord(Rgb{0x12, 0x34, 0x56}, kXrgb8888), 0x00123456u);
}

}  // namespace
}  // namespace ega
