/*
 * Colours pass through here in two steps. EncodeColor reduces an RGB value to one number for the
 * chosen depth, searching the cube and greys or the ANSI table when the depth is indexed; the
 * Append functions later write that number as SGR parameters. The number does not record its
 * depth, so both steps must be given the same one.
 */
#include "hosts/terminal/terminal_colors.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace ega {
namespace {

// The levels of the 6x6x6 colour cube of xterm's colours 16 to 231.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The 16 ANSI colours in their order (black, red, green, yellow, blue,
// magenta, cyan, white, then the bright ones) with the PC's values, so that
// each of the PC's 16 colours finds the ANSI colour that means it.
// clang-format off
constexpr std::array<Rgb, 16> kAnsiColors = {{
    {0, 0, 0},      {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
    {0, 0, 170},    {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
    {85, 85, 85},   {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
    {85, 85, 255},  {255, 85, 255}, {85, 255, 255}, {255, 255, 255},
}};
// clang-format on

int DistanceSquared(Rgb a, int red, int green, int blue) {
  const int dr = a.red - red;
  const int dg = a.green - green;
  const int db = a.blue - blue;
  return dr * dr + dg * dg + db * db;
}

// A tie keeps the lower level: 115 is 20 away from both 95 and 135 and gives index 1.
int NearestCubeIndex(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[i] - value) < std::abs(kCubeLevels[best] - value)) best = i;
  }
  return best;
}

bool Contains(const char* text, std::string_view part) {
  // The null test must come first, since a string_view cannot be built from a null pointer.
  return text != nullptr && std::string_view(text).find(part) != std::string_view::npos;
}

void AppendIndexed(int index, bool background, ColorDepth depth, std::string& out) {
  if (depth == ColorDepth::k256) {
    out += background ? "48;5;" : "38;5;";
    out += std::to_string(index);
    return;
  }
  // Bright colours sit 60 above the normal ones: background index 9 is 40 + 60 + 1 = 101.
  const int base = (background ? 40 : 30) + (index >= 8 ? 60 : 0);
  out += std::to_string(base + index % 8);
}

void AppendColor(TerminalColor color, bool background, ColorDepth depth, std::string& out) {
  if (depth != ColorDepth::kDirect) {
    AppendIndexed(static_cast<int>(color), background, depth, out);
    return;
  }
  out += background ? "48;2;" : "38;2;";
  out += std::to_string((color >> 16) & 0xff);
  out += ';';
  out += std::to_string((color >> 8) & 0xff);
  out += ';';
  out += std::to_string(color & 0xff);
}

}  // namespace

ColorDepth ColorDepthFor(const char* colorterm, const char* term) {
  const std::string_view colors = colorterm != nullptr ? colorterm : "";
  // COLORTERM must match exactly, while TERM is searched for a part. This test comes before the
  // 256-colour one, so COLORTERM wins over a TERM that contains "256color".
  if (colors == "truecolor" || colors == "24bit" || Contains(term, "direct")) return ColorDepth::kDirect;
  if (Contains(term, "256color")) return ColorDepth::k256;
  return ColorDepth::k16;
}

int Nearest256(Rgb rgb) {
  const int r = NearestCubeIndex(rgb.red);
  const int g = NearestCubeIndex(rgb.green);
  const int b = NearestCubeIndex(rgb.blue);
  // The squared distance is a sum over the channels, so the nearest level of each channel gives
  // the nearest cube colour without trying all 216. For (170, 85, 0) the indices 3, 1, 0 give 16 +
  // 108 + 6 = 130.
  int best = 16 + 36 * r + 6 * g + b;
  int best_distance = DistanceSquared(rgb, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
  // The grey ramp: 24 greys from 8 to 238 in steps of 10.
  for (int i = 0; i < 24; ++i) {
    const int level = 8 + 10 * i;
    const int distance = DistanceSquared(rgb, level, level, level);
    // A grey must be strictly nearer to replace the cube colour. For (85, 85, 85) the cube's 59 is
    // at distance 300 and the grey of level 88 at 27, so the result is 240.
    if (distance < best_distance) {
      best = 232 + i;
      best_distance = distance;
    }
  }
  return best;
}

int Nearest16(Rgb rgb) {
  int best = 0;
  // The search starts from entry 0, black, so the loop can begin at 1.
  int best_distance = DistanceSquared(rgb, 0, 0, 0);
  for (int i = 1; i < 16; ++i) {
    const Rgb& ansi = kAnsiColors[i];
    const int distance = DistanceSquared(rgb, ansi.red, ansi.green, ansi.blue);
    if (distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

TerminalColor EncodeColor(Rgb rgb, ColorDepth depth) {
  switch (depth) {
    case ColorDepth::kDirect:
      return (static_cast<TerminalColor>(rgb.red) << 16) | (static_cast<TerminalColor>(rgb.green) << 8) | rgb.blue;
    case ColorDepth::k256:
      return static_cast<TerminalColor>(Nearest256(rgb));
    case ColorDepth::k16:
      return static_cast<TerminalColor>(Nearest16(rgb));
  }
  // Every named depth has returned above; this covers a value outside the enumeration.
  return 0;
}

void AppendForegroundParameters(TerminalColor color, ColorDepth depth, std::string& out) {
  AppendColor(color, false, depth, out);
}

void AppendBackgroundParameters(TerminalColor color, ColorDepth depth, std::string& out) {
  AppendColor(color, true, depth, out);
}

}  // namespace ega
