// Build-time tool: draws the program's icon from the adapter's own colour
// table and writes it in every form the window and the desktop take.
//
//   icon_gen NAME OUT_DIR SIZE...
//
//   OUT_DIR/window_icon_pixels.cpp           the window's icon, one image for
//                                            each SIZE up to 128, compiled
//                                            into the window host
//   OUT_DIR/hicolor/SIZExSIZE/apps/NAME.png  for each SIZE, in the icon theme
//   OUT_DIR/hicolor/scalable/apps/NAME.svg   the same drawing at any size
//
// The icon is the 16 colours of the default palette as a 4x4 grid in
// attribute order, black to white, on a grey screen inside a light grey
// bezel. The screen's grey lies halfway between the adapter's dark and
// light grey and is no cell's colour, so that every cell stands out from
// it, black and both greys included. Every size is drawn on whole pixels so
// that the cells stay sharp squares; at 16 pixels each cell is 3 pixels wide:
//
//   bezel   width  b = size / 16, rounded, at least 1    colour 7
//   screen  margin m = b, plus what the cells leave over  #808080
//   cells   side   c = (size - 4b) / 4, rounded down      the 16 attributes

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/color.h"

namespace {

using ega::ColorNumber;
using ega::Palette;
using ega::Rgb;

// Larger images would only make the window's icon property large; task
// bars and switchers take bigger icons from the icon theme.
constexpr int kLargestWindowIcon = 128;
constexpr ColorNumber kBezelColor{7};  // light grey
constexpr Rgb kScreenGrey{0x80, 0x80, 0x80};

// Where the parts of the icon lie at one size, in pixels.
struct Layout {
  int size = 0;
  int bezel = 0;   // width of the bezel on each side
  int first = 0;   // left (and top) edge of the first cell
  int cell = 0;    // side of a cell
};

Layout LayoutFor(int size) {
  Layout layout;
  layout.size = size;
  layout.bezel = std::max(1, (size + 8) / 16);
  layout.cell = (size - 4 * layout.bezel) / 4;
  const int inner = size - 2 * layout.bezel;
  layout.first = layout.bezel + (inner - 4 * layout.cell) / 2;
  return layout;
}

// The colour of a cell, of the grid's 16 in attribute order.
Rgb CellColor(int row, int column) {
  return ega::ColorNumberToRgb(Palette::kDefaultEntries[static_cast<std::size_t>(row * 4 + column)]);
}

// The colour shown at pixel (x, y).
Rgb ColorAt(const Layout& layout, int x, int y) {
  const auto within_bezel = [&](int v) { return v >= layout.bezel && v < layout.size - layout.bezel; };
  if (!within_bezel(x) || !within_bezel(y)) return ega::ColorNumberToRgb(kBezelColor);
  const int column = (x - layout.first) / layout.cell;
  const int row = (y - layout.first) / layout.cell;
  if (x < layout.first || y < layout.first || column > 3 || row > 3) return kScreenGrey;
  return CellColor(row, column);
}

// The icon's pixels, row by row.
std::vector<Rgb> Draw(int size) {
  const Layout layout = LayoutFor(size);
  std::vector<Rgb> pixels;
  pixels.reserve(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) pixels.push_back(ColorAt(layout, x, y));
  }
  return pixels;
}

bool WritePng(const std::string& path, int size) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  const std::vector<Rgb> pixels = Draw(size);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGB;
  static_assert(sizeof(Rgb) == 3);
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "icon_gen: cannot write %s: %s\n", path.c_str(), image.message);
    return false;
  }
  return true;
}

std::string Hex(const Rgb& color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", color.red, color.green, color.blue);
  return text;
}

// The 16-pixel layout in SVG units: the same squares, scaled by the viewer.
// Every rectangle has its whole geometry and no stroke written out, so that
// a renderer that would guess a default for either draws what librsvg and
// browsers draw. ImageMagick's own renderer also fills the pixels just past
// a rectangle's right and bottom edge; so once the cells are drawn, the
// screen's right and bottom margins and then the bezel's right and bottom
// sides are drawn again over them, each spilling only onto what comes after
// it or off the picture. Exact renderers draw the same pixels twice.
std::string Svg() {
  const Layout layout = LayoutFor(16);
  std::ostringstream svg;
  const auto rect = [&](int x, int y, int width, int height, const Rgb& color) {
    svg << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << width << "\" height=\"" << height
        << "\" fill=\"" << Hex(color) << "\" stroke=\"none\"/>\n";
  };
  const Rgb bezel = ega::ColorNumberToRgb(kBezelColor);
  const int screen_end = 16 - layout.bezel;
  const int grid_end = layout.first + 4 * layout.cell;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\""
      << " shape-rendering=\"crispEdges\">\n";
  rect(0, 0, 16, 16, bezel);
  rect(layout.bezel, layout.bezel, screen_end - layout.bezel, screen_end - layout.bezel, kScreenGrey);
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      rect(layout.first + column * layout.cell, layout.first + row * layout.cell, layout.cell, layout.cell,
           CellColor(row, column));
    }
  }
  rect(grid_end, layout.bezel, screen_end - grid_end, screen_end - layout.bezel, kScreenGrey);
  rect(layout.bezel, grid_end, screen_end - layout.bezel, screen_end - grid_end, kScreenGrey);
  rect(screen_end, 0, 16 - screen_end, 16, bezel);
  rect(0, screen_end, 16, 16 - screen_end, bezel);
  svg << "</svg>\n";
  return svg.str();
}

// The window host's images: opaque 0xAARRGGBB pixels, as the window
// system's icon property holds them.
std::string WindowIconSource(const std::vector<int>& sizes) {
  std::ostringstream out;
  out << "// Made by tools/icon_gen.cpp from the adapter's colour table.\n"
      << "#include \"hosts/sdl/window_icon.h\"\n\n"
      << "namespace ega {\nnamespace {\n\n";
  std::vector<int> written;
  for (int size : sizes) {
    if (size > kLargestWindowIcon) continue;
    written.push_back(size);
    out << "constexpr std::uint32_t kIcon" << size << "[] = {";
    const std::vector<Rgb> pixels = Draw(size);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      char word[16];
      std::snprintf(word, sizeof word, "0xff%02x%02x%02x,", pixels[i].red, pixels[i].green, pixels[i].blue);
      out << (i % 8 == 0 ? "\n    " : " ") << word;
    }
    out << "\n};\n\n";
  }
  out << "constexpr WindowIconImage kImages[] = {\n";
  for (int size : written) out << "    {" << size << ", kIcon" << size << "},\n";
  out << "};\n\n}  // namespace\n\n"
      << "std::span<const WindowIconImage> WindowIconImages() { return kImages; }\n\n"
      << "}  // namespace ega\n";
  return out.str();
}

// Writes `text` to `path`, making the folders it lies in.
bool WriteText(const std::string& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out.flush()) {
    std::fprintf(stderr, "icon_gen: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("Usage: icon_gen NAME OUT_DIR SIZE...\n", stderr);
    return 2;
  }
  const std::string name = argv[1];
  const std::string out = argv[2];
  std::vector<int> sizes;
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < 16) {
      std::fprintf(stderr, "icon_gen: %s: the icon is drawn at 16 pixels or more\n", argv[i]);
      return 2;
    }
    sizes.push_back(size);
  }
  bool ok = WriteText(out + "/window_icon_pixels.cpp", WindowIconSource(sizes)) &&
            WriteText(out + "/hicolor/scalable/apps/" + name + ".svg", Svg());
  for (int size : sizes) {
    const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
    ok = ok && WritePng(out + "/hicolor/" + dimensions + "/apps/" + name + ".png", size);
  }
  return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}
