// Tool for the documentation and the desktop icon: turns a 640x350 snapshot
// of the headless host into pictures with square pixels.
//
//   snapshot_resize 4x3 SNAP.png OUT.png
//       the whole picture at the 4:3 shape of the monitor, 640x480: every
//       row repeated once or twice (nearest neighbour), so colours, glyph
//       shapes and the 16-entry palette stay exactly as they are.
//   snapshot_resize icon SNAP.png X Y WIDTH HEIGHT SIZE OUT.png
//       a square icon, SIZE x SIZE, of the rectangle of WIDTH columns from
//       column X and HEIGHT rows from row Y, shown at the 4:3 shape and
//       centred with a small margin; what lies outside the rectangle is
//       left as background.
//
// The icon is made for line art on a plain background (the title screen):
// attribute 0 is the background and every other attribute a stroke. A
// plain average of a one-pixel line over a shrinking box would fade it
// away, so a stroke's coverage is multiplied by the shrink factor: a line
// one pixel wide in the snapshot becomes a fully coloured line about one
// pixel wide in the icon, at any size.

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSnapWidth = 640;
constexpr int kSnapHeight = 350;
constexpr int kSquareHeight = 480;  // 640 wide at the 4:3 shape of the monitor

struct Rgb {
  double red = 0, green = 0, blue = 0;
};

// An indexed picture as libpng's simplified interface reads and writes it.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  int colors = 0;
  std::vector<png_byte> indices;  // one byte a pixel, row by row
  std::array<png_byte, 256 * 3> colormap{};

  int at(int x, int y) const { return indices[static_cast<std::size_t>(y) * width + x]; }
  Rgb color(int index) const {
    return {colormap[index * 3] * 1.0, colormap[index * 3 + 1] * 1.0, colormap[index * 3 + 2] * 1.0};
  }
};

bool ReadSnapshot(const char* path, IndexedPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "snapshot_resize: %s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB_COLORMAP;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.indices.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.indices.data(), 0, picture.colormap.data())) {
    std::fprintf(stderr, "snapshot_resize: %s: %s\n", path, image.message);
    return false;
  }
  picture.colors = static_cast<int>(image.colormap_entries);
  if (picture.width != kSnapWidth || picture.height != kSnapHeight) {
    std::fprintf(stderr, "snapshot_resize: %s is %dx%d, not a 640x350 snapshot\n", path, picture.width,
                 picture.height);
    return false;
  }
  return true;
}

int Write(png_image& image, const char* path, const void* pixels, const void* colormap) {
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_write_to_file(&image, path, 0, pixels, 0, colormap)) {
    std::fprintf(stderr, "snapshot_resize: cannot write %s: %s\n", path, image.message);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

int FourByThree(const IndexedPicture& snap, const char* out_path) {
  IndexedPicture out;
  out.width = snap.width;
  out.height = kSquareHeight;
  out.colors = snap.colors;
  out.colormap = snap.colormap;
  out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // The snapshot row under the middle of output row y.
    const int source = (2 * y + 1) * kSnapHeight / (2 * kSquareHeight);
    std::copy_n(&snap.indices[static_cast<std::size_t>(source) * snap.width], snap.width,
                &out.indices[static_cast<std::size_t>(y) * out.width]);
  }
  png_image image{};
  image.width = static_cast<png_uint_32>(out.width);
  image.height = static_cast<png_uint_32>(out.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(out.colors);
  return Write(image, out_path, out.indices.data(), out.colormap.data());
}

// How much of the snapshot column (or row) `cell` lies within [from, to).
double Overlap(int cell, double from, double to) {
  return std::max(0.0, std::min<double>(cell + 1, to) - std::max<double>(cell, from));
}

// The part of a snapshot that an icon shows, in snapshot pixels.
struct Crop {
  int left, top, width, height;
  bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

int Icon(const IndexedPicture& snap, const Crop& crop, int size, const char* out_path) {
  if (crop.left < 0 || crop.top < 0 || crop.width < 1 || crop.height < 1 || size < 1 ||
      crop.left + crop.width > kSnapWidth || crop.top + crop.height > kSnapHeight) {
    std::fprintf(stderr, "snapshot_resize: the crop lies outside the snapshot\n");
    return EXIT_FAILURE;
  }
  // The square, in snapshot pixels: the crop's longer side at the 4:3 shape
  // and a margin of 1/16 on every side, centred on the crop.
  const double row_aspect = static_cast<double>(kSquareHeight) / kSnapHeight;
  const double side = std::max<double>(crop.width, crop.height * row_aspect) * 9 / 8;
  const double left = crop.left + crop.width / 2.0 - side / 2;
  const double top = crop.top + crop.height / 2.0 - side / row_aspect / 2;
  const double box_width = side / size;
  const double box_height = box_width / row_aspect;
  const Rgb background = snap.color(0);
  std::vector<png_byte> rgb(static_cast<std::size_t>(size) * size * 3);
  for (int j = 0; j < size; ++j) {
    const double y0 = top + j * box_height, y1 = y0 + box_height;
    for (int i = 0; i < size; ++i) {
      const double x0 = left + i * box_width, x1 = x0 + box_width;
      double stroke_area = 0;
      Rgb stroke;
      for (int y = static_cast<int>(std::floor(y0)); y < y1; ++y) {
        for (int x = static_cast<int>(std::floor(x0)); x < x1; ++x) {
          if (!crop.Contains(x, y) || snap.at(x, y) == 0) continue;
          const double area = Overlap(x, x0, x1) * Overlap(y, y0, y1);
          const Rgb color = snap.color(snap.at(x, y));
          stroke_area += area;
          stroke.red += area * color.red;
          stroke.green += area * color.green;
          stroke.blue += area * color.blue;
        }
      }
      const double weight = std::min(1.0, stroke_area / (box_width * box_height) * box_width);
      const auto mix = [&](double back, double front) {
        const double value = stroke_area > 0 ? back + weight * (front / stroke_area - back) : back;
        return static_cast<png_byte>(std::lround(value));
      };
      png_byte* pixel = &rgb[(static_cast<std::size_t>(j) * size + i) * 3];
      pixel[0] = mix(background.red, stroke.red);
      pixel[1] = mix(background.green, stroke.green);
      pixel[2] = mix(background.blue, stroke.blue);
    }
  }
  png_image image{};
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGB;
  return Write(image, out_path, rgb.data(), nullptr);
}

int Usage() {
  std::fputs(
      "Usage: snapshot_resize 4x3 SNAP.png OUT.png\n"
      "       snapshot_resize icon SNAP.png X Y WIDTH HEIGHT SIZE OUT.png\n",
      stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  IndexedPicture snap;
  if (mode == "4x3" && argc == 4) return ReadSnapshot(argv[2], snap) ? FourByThree(snap, argv[3]) : EXIT_FAILURE;
  if (mode == "icon" && argc == 9) {
    if (!ReadSnapshot(argv[2], snap)) return EXIT_FAILURE;
    const Crop crop{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])};
    return Icon(snap, crop, std::atoi(argv[7]), argv[8]);
  }
  return Usage();
}
