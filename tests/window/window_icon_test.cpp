// The program's window carries its own icon for task bars and switchers:
// the images of _NET_WM_ICON as an X client reads them.
#include <climits>
#include <map>

#include <gtest/gtest.h>

#include "console/color.h"
#include "tests/window/x_test_support.h"

// Last: Xlib's macros (None, Bool, ...) would clash with GoogleTest's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace ega::testing {
namespace {

// The images of the property by size: each image's pixels, 0xAARRGGBB.
using IconImages = std::map<unsigned long, std::vector<unsigned long>>;

// Parses _NET_WM_ICON: images one after the other, each a width, a height
// and width x height pixels. Fails the test on a malformed property.
IconImages ReadIcon(const Xvfb& x, unsigned long window) {
  IconImages images;
  Display* display = XOpenDisplay(x.display().c_str());
  if (display == nullptr) {
    ADD_FAILURE() << "cannot connect to " << x.display();
    return images;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, LONG_MAX,
                                        False, XA_CARDINAL, &type, &format, &count, &after, &data);
  if (status == Success && data != nullptr && format == 32) {
    const auto* words = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i + 2 <= count;) {
      const unsigned long width = words[i], height = words[i + 1];
      if (width != height || width == 0 || i + 2 + width * height > count) {
        ADD_FAILURE() << "an image of " << width << "x" << height << " at word " << i << " of " << count;
        break;
      }
      // Xlib hands 32-bit items over as longs, sign-extended.
      std::vector<unsigned long>& pixels = images[width];
      for (unsigned long j = 0; j < width * height; ++j) pixels.push_back(words[i + 2 + j] & 0xfffffffful);
      i += 2 + width * height;
    }
  }
  if (data != nullptr) XFree(data);
  XCloseDisplay(display);
  return images;
}

unsigned long Argb(ColorNumber color) {
  const Rgb rgb = ColorNumberToRgb(color);
  return 0xff000000ul | (static_cast<unsigned long>(rgb.red) << 16) | (rgb.green << 8) | rgb.blue;
}

// Every image shows the 16 colours of the default palette on the screen's
// grey, which is none of theirs, and nothing else, each over at least a 3x3
// square's worth of pixels, so that even the smallest one reads as the
// palette and no colour is lost to rounding.
TEST(WindowIcon, EverySizeShowsTheSixteenDefaultColours) {
  TempDir dir;
  Xvfb x(dir);
  ASSERT_TRUE(x.started());
  EnvChanges env = x.Env();
  env.emplace_back("HOME", dir.path());
  env.emplace_back("SDL_AUDIODRIVER", "dummy");
  ChildProcess program({EGACOLORS_BINARY}, env, dir.File("stdout.txt"), dir.File("stderr.txt"));
  const std::optional<XWindow> window = FindWindow(x, program, kTimeoutSeconds);
  ASSERT_TRUE(window.has_value()) << DescribeFailedStart(program, dir.File("stderr.txt"));

  // The window may show before its icon is set.
  IconImages images;
  const auto has_small_sizes = [&] {
    images = ReadIcon(x, window->id);
    return images.contains(16) && images.contains(32) && images.contains(48);
  };
  EXPECT_TRUE(WaitFor(has_small_sizes, kTimeoutSeconds)) << "no 16, 32 and 48 px images: " << images.size() << " images";
  std::map<unsigned long, int> expected;
  for (ColorNumber color : Palette::kDefaultEntries) expected[Argb(color)] = 0;
  constexpr unsigned long kScreenGrey = 0xff808080;
  ASSERT_FALSE(expected.contains(kScreenGrey));
  expected[kScreenGrey] = 0;
  for (const auto& [size, pixels] : images) {
    std::map<unsigned long, int> counts = expected;
    for (unsigned long pixel : pixels) ++counts[pixel];
    EXPECT_EQ(counts.size(), expected.size()) << size << " px: colours that are not the default palette's";
    for (const auto& [argb, count] : counts) EXPECT_GE(count, 9) << size << " px: colour " << std::hex << argb;
  }
}

}  // namespace
}  // namespace ega::testing
