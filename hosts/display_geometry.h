// Where the 640x350 picture goes in the window. The adapter's picture filled
// a 4:3 monitor, so its pixels are not square: at the default 960x720 each
// is 1.5 wide and about 2.06 high. Whatever the window's shape, the picture
// keeps the 4:3 shape and the rest of the window shows black bars.
#pragma once

namespace ega {

inline constexpr int kDefaultWindowWidth = 960;
inline constexpr int kDefaultWindowHeight = 720;

// A rectangle in output pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The largest 4:3 rectangle that fits an output of `width` x `height`
// pixels, centred in it.
PixelRect LetterboxRect(int width, int height);

// Whole-number factors by which the picture is first enlarged with hard
// pixel edges, so that the smooth scaling to `target` that follows never
// enlarges: every picture pixel then keeps a crisp, even outline at any
// scale, its edges softened over at most one output pixel.
struct PrescaleFactors {
  int horizontal = 1;
  int vertical = 1;
  bool operator==(const PrescaleFactors&) const = default;
};

PrescaleFactors SharpPrescale(const PixelRect& target);

// A window's size in the display's coordinates.
struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

// The window's size when none is asked for: the default, or on a display
// whose usable area of `usable_width` x `usable_height` is smaller, the
// largest 4:3 size that fits it. Nothing known of the display (0 x 0): the
// default.
WindowSize DefaultWindowSize(int usable_width, int usable_height);

}  // namespace ega
