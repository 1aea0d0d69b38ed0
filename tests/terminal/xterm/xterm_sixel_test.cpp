// The program in xterm emulating a VT340 (on Xvfb): the terminal says in
// its device attributes that it shows sixel images, and the title and the
// graphics tutorial are drawn as images, 4:3 in pixels, where the text
// screens are drawn as text. What the program wrote is kept by script(1),
// which sits between xterm and the program and writes it out as it comes.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/window/x_test_support.h"

namespace ega::testing {
namespace {

constexpr std::string_view kSixelStart = "\x1bP0;1;0q";

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// How many images the program has sent since byte `from` of its output.
int ImagesSince(const std::string& log, std::size_t from) {
  const std::string output = Contents(log);
  int images = 0;
  for (std::size_t at = output.find(kSixelStart, from); at != std::string::npos;
       at = output.find(kSixelStart, at + 1)) {
    ++images;
  }
  return images;
}

// Waits until the program has drawn a new screen: its output has grown by
// a screenful since it was `before` bytes long, then by no more than
// blinking text takes for half a second.
bool Settled(const std::string& log, std::size_t before) {
  constexpr std::size_t kScreenful = 1000;
  constexpr std::size_t kBlinking = 400;
  std::size_t mark = before;
  auto mark_time = std::chrono::steady_clock::now();
  return WaitFor(
      [&] {
        const std::size_t now = Contents(log).size();
        if (now > mark + kBlinking) {
          mark = now;
          mark_time = std::chrono::steady_clock::now();
        }
        return mark >= before + kScreenful &&
               std::chrono::steady_clock::now() - mark_time > std::chrono::milliseconds(500);
      },
      15.0);
}

bool IsTerminalBackground(const Rgb& rgb) { return rgb == Rgb{255, 255, 255}; }

// The part of the window that is not xterm's white background, measured
// along the middle row and the middle column, inside the window's border.
struct Extent {
  int width = 0;
  int height = 0;
  int white_inside = 0;  // pure white pixels inside it along the middle row
};

constexpr int kBorderPixels = 3;

Extent PictureExtent(Xvfb& x, const XWindow& window) {
  Extent extent;
  const int row = window.y + window.height / 2;
  int first = -1;
  int last = -1;
  std::vector<Rgb> line;
  for (int px = window.x + kBorderPixels; px < window.x + window.width - kBorderPixels; ++px) {
    line.push_back(x.Pixel(px, row));
    if (IsTerminalBackground(line.back())) continue;
    if (first < 0) first = static_cast<int>(line.size()) - 1;
    last = static_cast<int>(line.size()) - 1;
  }
  if (first < 0) return extent;
  extent.width = last - first + 1;
  for (int i = first; i <= last; ++i) extent.white_inside += line[static_cast<std::size_t>(i)] == Rgb{255, 255, 255};
  const int column = window.x + kBorderPixels + (first + last) / 2;
  int top = -1;
  int bottom = -1;
  for (int py = window.y + kBorderPixels; py < window.y + window.height - kBorderPixels; ++py) {
    if (IsTerminalBackground(x.Pixel(column, py))) continue;
    if (top < 0) top = py;
    bottom = py;
  }
  extent.height = bottom - top + 1;
  return extent;
}

void ExpectFourToThreeImage(Xvfb& x, const XWindow& window, const char* what) {
  const Extent extent = PictureExtent(x, window);
  ASSERT_GT(extent.height, 100) << what;
  const double ratio = static_cast<double>(extent.width) / extent.height;
  EXPECT_NEAR(ratio, 4.0 / 3.0, 0.03) << what << ": " << extent.width << "x" << extent.height;
  EXPECT_GT(extent.white_inside, 0) << what << ": its white lines or text";
}

TEST(TerminalInXterm, TitleAndGraphicsTutorialAreSixelImages) {
  TempDir dir;
  Xvfb x(dir);
  ASSERT_TRUE(x.started());
  const std::string log = dir.File("output.log");
  // Bounded in time: a test that fails leaves no program behind script(1),
  // which outlives xterm.
  const std::string program =
      std::string("COLORTERM=truecolor exec timeout --foreground 120 ") + EGACOLORS_BINARY + " --terminal --mute";
  ChildProcess xterm({"xterm", "-ti", "vt340", "-geometry", "80x25", "-e", "script", "-q", "-f", "-c", program, log},
                     x.Env(), dir.File("xterm.out"), dir.File("xterm.err"));
  std::optional<XWindow> window = FindWindow(x, xterm, 20.0);
  ASSERT_TRUE(window);

  // The title: an image, once xterm has said it shows them.
  ASSERT_TRUE(WaitFor([&] { return ImagesSince(log, 0) > 0; }, 20.0)) << Contents(dir.File("xterm.err"));
  WaitFor([] { return false; }, 0.5);
  ExpectFourToThreeImage(x, *window, "the title");

  // The menu and the instructions as text; the graphics tutorial after the
  // instructions' pages, an image again.
  const std::size_t before_menu = Contents(log).size();
  ASSERT_TRUE(x.Key({"space"}));
  ASSERT_TRUE(Settled(log, before_menu)) << "the menu";
  const std::size_t before_instructions = Contents(log).size();
  ASSERT_TRUE(x.Key({"F1"}));
  ASSERT_TRUE(Settled(log, before_instructions)) << "the instructions";
  const std::size_t before_tutorial = Contents(log).size();
  for (int page = 0; page < 7; ++page) {
    ASSERT_TRUE(x.Key({"space"}));
    WaitFor([] { return false; }, 0.15);
  }
  ASSERT_TRUE(WaitFor([&] { return ImagesSince(log, before_tutorial) > 0; }, 10.0));
  WaitFor([] { return false; }, 0.5);
  ExpectFourToThreeImage(x, *window, "the graphics tutorial");

  ASSERT_TRUE(x.Key({"Escape"}));
  WaitFor([] { return false; }, 0.3);
  ASSERT_TRUE(x.Key({"Escape"}));
  EXPECT_EQ(xterm.WaitForExit(10.0), std::optional<int>(0));
}

}  // namespace
}  // namespace ega::testing
